// The driver's requests byte for byte: the program's vocabulary against the
// driver model's own, and what each wrapper puts in its block and reads back.
#include <gtest/gtest.h>

#include <vector>

#include "common/bytes.h"
#include "mtk/mtk_requests.h"
#include "mtk_fixture.h"

namespace tarvo::testing {
namespace {

// Both vocabularies name the same codes and block lengths, request by request.
TEST(MtkVocabulary, ProgramTableMatchesTheDriverModel) {
  for (int i = 0; i < kMtkRequestIds; ++i) {
    const MtkRequestInfo& mine = kMtkRequests[i];
    const sim::MtkRequestShape& driver = sim::mtkRequestShape(sim::MtkRequest(i));
    SCOPED_TRACE(driver.name);
    EXPECT_EQ(mine.ntCode, driver.ntCode);
    EXPECT_EQ(mine.win9xCode, driver.win9xCode);
    EXPECT_EQ(mine.inputLength, driver.inputLength);
    EXPECT_EQ(mine.outputLength, driver.outputLength);
  }
  EXPECT_EQ(kMtkRequests[MTK_READ_PORT].ntCode, 0x95002400u);
  EXPECT_EQ(kMtkRequests[MTK_READ_FLASH_BLOCK].ntCode, 0x9500245Cu);
}

// A device that records each request and answers with a preset reply.
class RecordingDevice : public DriverDevice {
 public:
  struct Sent {
    uint32_t code;
    std::vector<uint8_t> input;
    size_t outputSize;
    size_t targetSize;
  };
  std::vector<Sent>* sent;
  std::vector<uint8_t> reply;
  bool accept = true;
  bool request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target,
               uint32_t*) override {
    sent->push_back({code, {input.begin(), input.end()}, output.size(), target.size()});
    std::copy(reply.begin(), reply.begin() + std::min(reply.size(), output.size()), output.begin());
    if (input.size() == 8) putLE32(input.data() + 4, 0xC0FFEE11);  // the 9x PCI read answers in the block
    return accept;
  }
};

std::vector<uint8_t> words(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> b(values.size() * 4);
  size_t i = 0;
  for (uint32_t v : values) putLE32(&b[4 * i++], v);
  return b;
}

struct WrapperCase {
  std::string name;
  bool nt;
  std::function<uint32_t(MtkDriver&)> call;
  uint32_t code;
  std::vector<uint8_t> input;  // the block expected (checked up to its length)
  size_t inputLength;
  size_t outputLength;
  std::vector<uint8_t> reply;
  uint32_t expected;
};

class Wrappers : public ::testing::TestWithParam<WrapperCase> {};

TEST_P(Wrappers, BlockAndReply) {
  const WrapperCase& c = GetParam();
  MtkPc pc(c.nt);
  std::vector<RecordingDevice::Sent> sent;
  pc.services.deviceOpener = [&](const std::string&, const DeviceOpenParameters&, uint32_t&) {
    auto d = std::make_unique<RecordingDevice>();
    d->sent = &sent;
    d->reply = c.reply;
    return std::unique_ptr<DriverDevice>(std::move(d));
  };
  MtkDriver& driver = pc.driver();
  ASSERT_TRUE(driver.isOpen());
  EXPECT_EQ(c.call(driver), c.expected);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, c.code);
  ASSERT_EQ(sent[0].input.size(), c.inputLength);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].input.begin(), sent[0].input.begin() + long(c.input.size())), c.input);
  for (size_t i = c.input.size(); i < c.inputLength; ++i) EXPECT_EQ(sent[0].input[i], 0) << "byte " << i;
  EXPECT_EQ(sent[0].outputSize, c.outputLength);
}

std::vector<uint8_t> at(size_t offset, uint8_t value, size_t length) {
  std::vector<uint8_t> b(length, 0);
  b[offset] = value;
  return b;
}

std::vector<uint8_t> chunk() {
  std::vector<uint8_t> b = words({0x12380, 0});
  for (int i = 0; i < 128; ++i) b.push_back(uint8_t(i * 3));
  return b;
}

const uint8_t* chunkData() {
  static std::vector<uint8_t> d = [] {
    std::vector<uint8_t> v;
    for (int i = 0; i < 128; ++i) v.push_back(uint8_t(i * 3));
    return v;
  }();
  return d.data();
}

INSTANTIATE_TEST_SUITE_P(
    Mtk, Wrappers,
    ::testing::Values(
        WrapperCase{"ReadPortNT", true, [](MtkDriver& d) { return d.MtkReadPort(0xCFC); }, 0x95002400,
                    words({0xCFC, 0, 3, 0}), 16, 4, words({0x55131039}), 0x55131039},
        WrapperCase{"WritePortNT", true, [](MtkDriver& d) { return uint32_t(d.MtkWritePort(0xCF8, 0x80000940)); },
                    0x95002404, words({0xCF8, 0x80000940, 3, 0}), 16, 4, {}, 1},
        WrapperCase{"ReadPci9x", false, [](MtkDriver& d) { return d.MtkReadPci(0x80000000); }, 0x1000,
                    words({0x80000000}), 8, 0, {}, 0xC0FFEE11},
        WrapperCase{"WritePci9x", false, [](MtkDriver& d) { return uint32_t(d.MtkWritePci(0x80000940, 0x05035678)); },
                    0x1001, words({0x80000940, 0x05035678}), 8, 0, {}, 1},
        WrapperCase{"StopCdrom9x", false, [](MtkDriver& d) { return uint32_t(d.MtkStopCdrom()); }, 0x1003, {}, 0,
                    0, {}, 1},
        WrapperCase{"SelectDeviceNT", true,
                    [](MtkDriver& d) { return uint32_t(d.MtkSelectDevice(0x170, 0xB0, 1)); }, 0x95002414,
                    words({0x170, 0xB0, 1, 1}), 16, 4, {1, 0, 0, 0}, 1},
        WrapperCase{"SelectDevice9xNotReady", false,
                    [](MtkDriver& d) { return uint32_t(d.MtkSelectDevice(0x1E8, 0xA0, 0)); }, 0x1009,
                    words({0x1E8, 0xA0, 1, 0}), 16, 4, {0, 0, 0, 0}, 0},
        WrapperCase{"PollInquiryNT", true, [](MtkDriver& d) { return d.MtkPollInquiry(); }, 0x95002448, {}, 520,
                    520, at(512, 7, 520), 7},
        WrapperCase{"PollInquiry9x", false, [](MtkDriver& d) { return d.MtkPollInquiry(); }, 0x1013, {}, 520, 520,
                    at(512, 0, 520), 0},
        WrapperCase{"ReadFlashByteNT", true,
                    [](MtkDriver& d) {
                      uint8_t v = 0;
                      const uint8_t s = d.MtkReadFlashByte(0x7FFFF, v);
                      return uint32_t(s) << 8 | v;
                    },
                    0x9500241C, words({0x7FFFF, 0, 1, 0}), 16, 16,
                    std::vector<uint8_t>{0, 0, 0, 0, 0xA7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0x1A7},
        WrapperCase{"ReadFlashByte9xFailed", false,
                    [](MtkDriver& d) {
                      uint8_t v = 0;
                      const uint8_t s = d.MtkReadFlashByte(0x10, v);
                      return uint32_t(s) << 8 | v;
                    },
                    0x100A, words({0x10, 0, 1, 0}), 16, 16, std::vector<uint8_t>(16, 0), 0},
        WrapperCase{"WritePageNT", true, [](MtkDriver& d) { return uint32_t(d.MtkWritePage(0x12380, chunkData())); },
                    0x95002424, chunk(), 140, 4, {1}, 1},
        WrapperCase{"WriteBytes9x", false,
                    [](MtkDriver& d) { return uint32_t(d.MtkWriteBytes(0x12380, chunkData())); }, 0x1012, chunk(),
                    140, 4, {1}, 1},
        WrapperCase{"IdentifyFlashSecondTry", true,
                    [](MtkDriver& d) {
                      uint8_t m = 0, v = 0;
                      const uint8_t s = d.MtkIdentifyFlash(1, m, v);
                      return uint32_t(s) << 16 | uint32_t(m) << 8 | v;
                    },
                    0x95002428, words({0, 0, 1, 0}), 16, 16,
                    std::vector<uint8_t>{0x7F, 0, 0, 0, 0xAF, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0x17FAF},
        WrapperCase{"EraseNT", true, [](MtkDriver& d) { return uint32_t(d.MtkEraseFlash()); }, 0x9500242C, {}, 0, 4,
                    {1}, 1},
        WrapperCase{"Enter9x", false, [](MtkDriver& d) { return uint32_t(d.MtkEnterFlash()); }, 0x100E, {}, 0, 4,
                    {1}, 1},
        WrapperCase{"ResetNT", true, [](MtkDriver& d) { return uint32_t(d.MtkResetDevice()); }, 0x95002434, {}, 0,
                    4, {0}, 0},
        WrapperCase{"ReadIdentifyNT", true,
                    [](MtkDriver& d) {
                      uint8_t id[512] = {};
                      const uint8_t s = d.MtkReadIdentify(id);
                      return uint32_t(s) << 8 | id[127];
                    },
                    0x9500243C, {}, 520, 520,
                    [] {
                      auto b = at(512, 1, 520);
                      b[127] = 0x04;
                      return b;
                    }(),
                    0x104},
        WrapperCase{"SetTransferMode9x", false, [](MtkDriver& d) { return uint32_t(d.MtkSetTransferMode(0x22)); },
                    0x1011, {3, 0x22}, 520, 4, {1}, 1}),
    [](const ::testing::TestParamInfo<WrapperCase>& p) { return p.param.name; });

// The block read carries the destination's address at 136 and hands the
// destination itself beside the block.
TEST(MtkWrappers, BlockReadCarriesTheDestination) {
  MtkPc pc;
  std::vector<RecordingDevice::Sent> sent;
  pc.services.deviceOpener = [&](const std::string&, const DeviceOpenParameters&, uint32_t&) {
    auto d = std::make_unique<RecordingDevice>();
    d->sent = &sent;
    d->reply = {1};
    return std::unique_ptr<DriverDevice>(std::move(d));
  };
  uint8_t destination[256];
  EXPECT_EQ(pc.driver().MtkReadFlashBlock(0x3F00, destination), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 0x9500245Cu);
  ASSERT_EQ(sent[0].input.size(), 140u);
  EXPECT_EQ(getLE32(&sent[0].input[0]), 0x3F00u);
  EXPECT_EQ(getLE32(&sent[0].input[136]), uint32_t(reinterpret_cast<uintptr_t>(destination)));
  EXPECT_EQ(sent[0].targetSize, 256u);
}

// Without a device nothing is sent and every wrapper yields 0; requests the
// running line does not have are not sent either.
TEST(MtkWrappers, NothingWithoutADeviceOrOnTheWrongLine) {
  MtkPc pc;
  MtkDriver& closed = pc.driver(false);
  uint8_t b = 0xEE, m = 0xEE, v = 0xEE;
  uint8_t buffer[512];
  EXPECT_EQ(closed.MtkReadPort(0xCFC), 0u);
  EXPECT_EQ(closed.MtkSelectDevice(0x1F0, 0xA0, 0), 0);
  EXPECT_EQ(closed.MtkPollInquiry(), 0u);
  EXPECT_EQ(closed.MtkReadFlashByte(0, b), 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(closed.MtkIdentifyFlash(0, m, v), 0);
  EXPECT_EQ(m | v, 0);
  EXPECT_EQ(closed.MtkReadFlashBlock(0, buffer), 0);
  EXPECT_EQ(closed.MtkReadIdentify(buffer), 0);
  EXPECT_EQ(closed.MtkSetTransferMode(0x22), 0);
  EXPECT_EQ(closed.ReadPciConfig(0x80000000), 0u);
  EXPECT_EQ(pc.model.log().size(), 0u);

  MtkPc nt;
  MtkDriver& open = nt.driver();
  ASSERT_TRUE(open.isOpen());
  EXPECT_EQ(open.MtkReadPci(0x80000000), 0u);  // a 9x-only request
  EXPECT_EQ(open.MtkStopCdrom(), 0);
  EXPECT_EQ(nt.model.log().size(), 0u);
}

// PCI configuration access: ports CF8h/CFCh on the NT line, the driver's PCI
// requests on the 9x line; both reach the same configuration space.
TEST(MtkPci, ReadAndWriteOnBothLines) {
  for (bool ntLine : {true, false}) {
    SCOPED_TRACE(ntLine ? "NT" : "9x");
    MtkPc pc(ntLine);
    pc.model.addSisBoard(2, 0x12345678, 0x9ABCDEF0);
    MtkDriver& d = pc.driver();
    EXPECT_EQ(d.ReadPciConfig(0x80000000), sim::kSisHostBridgeId);
    EXPECT_EQ(d.ReadPciConfig(0x80001100), sim::kSis5513Id);
    EXPECT_EQ(d.ReadPciConfig(0x80001140), 0x12345678u);
    EXPECT_EQ(d.ReadPciConfig(0x80001900), 0xFFFFFFFFu);  // no function there
    d.WritePciConfig(0x80001144, 0x05030000);
    EXPECT_EQ(pc.model.pci().at(0x80001144), 0x05030000u);
    if (ntLine) {
      EXPECT_EQ(pc.model.count(sim::MtkRequest::WritePort), 6);  // CF8h for each access, CFCh for the write
      EXPECT_EQ(pc.model.count(sim::MtkRequest::ReadPort), 4);
      EXPECT_EQ(pc.model.count(sim::MtkRequest::ReadPci), 0);
    } else {
      EXPECT_EQ(pc.model.count(sim::MtkRequest::ReadPci), 4);
      EXPECT_EQ(pc.model.count(sim::MtkRequest::WritePci), 1);
      EXPECT_EQ(pc.model.count(sim::MtkRequest::ReadPort), 0);
    }
  }
}

}  // namespace
}  // namespace tarvo::testing
