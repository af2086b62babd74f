// The read-back verify against a simulated drive whose flash a test sets up:
// the 2000h..3FFFh rule, the reserved range, the tail of the image and replies
// that cannot be trusted.
#include <algorithm>

#include "common/bytes.h"
#include "update/atapi_download.h"
#include "worker_fixture.h"

namespace tarvo::test {
namespace {

struct VerifyCase {
  const char* name;
  uint32_t size;
  bool wholeFlash;
  std::vector<std::pair<uint32_t, uint32_t>> reserved;  // what the drive reports
  uint32_t offset;     // flash byte made to differ from the image
  int readValue;       // what the drive then holds there (-1: the image byte + 1, -2: unchanged)
  std::vector<sim::FaultRule> faults;
  bool passes;
};

class Verify : public WorkerTest, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(Verify, ComparesWhatItShould) {
  const VerifyCase& c = GetParam();
  auto config = standardDriveConfig();
  config.reservedRanges = c.reserved;
  makeDrive(config);
  auto image = imageOf(c.size);
  for (uint32_t p = 0x2000; p < 0x4000 && p < c.size; ++p) image[p] |= 0x01;  // never 0 in the window
  std::copy(image.begin(), image.end(), drive->flash().begin());
  if (c.readValue != -2) drive->flash()[c.offset] = c.readValue < 0 ? uint8_t(drive->flash()[c.offset] + 1) : uint8_t(c.readValue);
  for (const auto& f : c.faults) drive->addFault(f);
  // Stale bytes from earlier replies: a range read past the reply would take
  // its end from them and hide the difference.
  std::fill_n(device->InData(), device->InCapacity(), uint8_t(0xFF));
  EXPECT_EQ(verifyFlash(*device, image, c.wholeFlash), c.passes);
}

const std::vector<std::pair<uint32_t, uint32_t>> kRange{{0x10000, 0x1FFFF}};
// The layout reply's byte 0 raised so that its last range entry lies past the
// 128 bytes received.
const sim::FaultRule kLayoutCountTooLarge{.opcode = 0xDF, .times = 1, .action = sim::FaultAction::CorruptData,
                                          .corruptOffset = 0, .corruptXor = 0x20};
// The layout reply's byte 1 raised to 16 ranges: the last entry ends at byte 129.
const sim::FaultRule kLayoutSixteenRanges{.opcode = 0xDF, .times = 1, .action = sim::FaultAction::CorruptData,
                                          .corruptOffset = 1, .corruptXor = 0x11};
const sim::FaultRule kFirstReadFails{.opcode = 0xDF, .times = 1};

INSTANTIATE_TEST_SUITE_P(
    Worker, Verify,
    ::testing::Values(
        VerifyCase{"Identical", 0x40000, false, {}, 0x100, -2, {}, true},
        VerifyCase{"ZeroAt2000Accepted", 0x40000, false, {}, 0x2000, 0, {}, true},
        VerifyCase{"ZeroAt3FFFAccepted", 0x40000, false, {}, 0x3FFF, 0, {}, true},
        VerifyCase{"ZeroAt1FFFFails", 0x40000, false, {}, 0x1FFF, 0, {}, false},
        VerifyCase{"ZeroAt4000Fails", 0x40000, false, {}, 0x4000, 0, {}, false},
        VerifyCase{"NonZeroAt2000Fails", 0x40000, false, {}, 0x2000, -1, {}, false},
        VerifyCase{"ReservedRangeSkipped", 0x40000, false, kRange, 0x18000, -1, {}, true},
        VerifyCase{"ReservedRangeEndInclusive", 0x40000, false, kRange, 0x1FFFF, -1, {}, true},
        VerifyCase{"PastReservedRangeFails", 0x40000, false, kRange, 0x20000, -1, {}, false},
        VerifyCase{"WholeFlashComparesReservedRange", 0x40000, true, kRange, 0x18000, -1, {}, false},
        VerifyCase{"RangeEntryPastReplyIsAFailedQuery", 0x40000, false, kRange, 0x18000, -1, {kLayoutCountTooLarge}, false},
        VerifyCase{"SixteenthRangePastReplyIsAFailedQuery", 0x40000, false, kRange, 0x18000, -1, {kLayoutSixteenRanges}, false},
        VerifyCase{"FailedQueryStillSkipsByteZero", 0x40000, false, kRange, 0, -1, {kFirstReadFails}, true},
        VerifyCase{"FailedBlockReadFails", 0x40000, true, {}, 0x100, -2, {kFirstReadFails}, false},
        VerifyCase{"ShortTailDifferenceFails", 1000, true, {}, 999, -1, {}, false},
        VerifyCase{"PastImageEndIgnored", 1000, true, {}, 1000, -1, {}, true}),
    [](const ::testing::TestParamInfo<VerifyCase>& row) { return std::string(row.param.name); });

TEST_F(WorkerTest, VerifyReadsEveryBlockAtItsBankAndOffset) {
  struct Case {
    uint32_t size;
    size_t reads;
  };
  for (const Case c : {Case{1000, 8}, Case{1024, 8}, Case{0x20080, 1025}}) {
    SCOPED_TRACE(c.size);
    makeDrive(standardDriveConfig());
    auto image = imageOf(c.size);
    std::copy(image.begin(), image.end(), drive->flash().begin());
    EXPECT_TRUE(verifyFlash(*device, image, true));
    const auto reads = commands(0xDF);
    ASSERT_EQ(reads.size(), c.reads);
    for (size_t j = 0; j < reads.size(); ++j) {
      EXPECT_EQ(reads[j].cdb[1], 0x83);
      EXPECT_EQ(reads[j].cdb[6], j / 512) << j;
      EXPECT_EQ(getBE16(&reads[j].cdb[7]), (j % 512) * 128) << j;
    }
  }
}

}  // namespace
}  // namespace tarvo::test
