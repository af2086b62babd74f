// The MTK path's flash sequence against the driver model on the virtual clock:
// what ends up in the drive's chip, which requests reach the driver, the
// controller timing and DMA mode around the flash, and every result code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/bytes.h"
#include "mtk/mtk_chip_table.h"
#include "mtk/mtk_flash_results.h"
#include "mtk_flash_fixture.h"

namespace tarvo::test {
namespace {

using sim::MtkRequest;

const std::vector<std::string> kWriteReports = {
    "Stop CDROM ...",  "DetectSiSChip ...", "RecordPCIData ...",  "SetSiSTimming ...",
    "UpdateMessage ...", "GetDMAMode ...",  "WriteCmd ...",       "Updating ...",
    "RestorePCIData ...", "ResetDevice ...", "SetDMAMode ...",
};

bool reported(const MtkRig& rig, const std::string& text) {
  return std::find(rig.messages.begin(), rig.messages.end(), text) != rig.messages.end();
}

// The restoring end of the sequence ran: its reports, the reset, and the rescan.
void expectRestoreRan(const MtkRig& rig) {
  EXPECT_TRUE(reported(rig, "RestorePCIData ..."));
  EXPECT_TRUE(reported(rig, "ResetDevice ..."));
  EXPECT_TRUE(reported(rig, "SetDMAMode ..."));
  EXPECT_GE(rig.flashCount(MtkRequest::ResetDevice), 1);
  const auto reqs = rig.flashRequests();
  const int reset = rig.firstIndex(MtkRequest::ResetDevice);
  ASSERT_GE(reset, 0);
  EXPECT_TRUE(std::any_of(reqs.begin() + reset, reqs.end(),
                          [](const auto& r) { return r.request == MtkRequest::PollInquiry; }))
      << "no rescan after the reset";
}

// Whether the CD-ROM devices were handed back to the system (a property
// change to DICS_START, 4, through the class installer parameters).
bool cdromDevicesStarted(MtkRig& rig) {
  const FakeSetupApi* api = rig.services().setupApi();
  if (!api) return false;
  return std::any_of(api->calls.begin(), api->calls.end(), [](const FakeSetupApi::Call& c) {
    return c.params.size() == 20 && getLE32(c.params.data() + 8) == 4;
  });
}

// --- writes on the chip kinds ---

// Test names from the cases' `name`.
struct CaseName {
  template <typename P>
  std::string operator()(const ::testing::TestParamInfo<P>& i) const {
    return i.param.name;
  }
};

struct KindCase {
  const char* name;  // the chip
  int row;
  bool pageWrite;
};

class WriteKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(WriteKinds, ImageLandsInTheChipPaddedToWholeChunksWithTheSequencesReports) {
  const KindCase& c = GetParam();
  MtkRig rig({.chip = catalogueChip(c.name)});
  // Crosses the first 32 KiB bank and ends inside a chunk.
  const uint32_t length = 33000;
  const auto image = patternImage(length);
  ASSERT_EQ(rig.write(image, length), kMtkResultOk);

  EXPECT_EQ(rig.driver().chipRowIndex(), c.row);
  const auto content = rig.chip().content();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  EXPECT_TRUE(std::all_of(content.begin() + length, content.end(), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(rig.messages, kWriteReports);
  ASSERT_FALSE(rig.progress.empty());
  EXPECT_EQ(rig.progress.front(), 0);
  EXPECT_EQ(rig.progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(rig.progress.begin(), rig.progress.end()));

  const int chunks = (length + 127) / 128;
  EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashByte), chunks * 128);
  if (c.pageWrite) {
    EXPECT_EQ(rig.flashCount(MtkRequest::EraseFlash), 0);
    EXPECT_EQ(rig.flashCount(MtkRequest::WritePage), chunks);
    EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), 0);
  } else {
    EXPECT_EQ(rig.flashCount(MtkRequest::EraseFlash), 1);
    EXPECT_LT(rig.firstIndex(MtkRequest::EraseFlash), rig.firstIndex(MtkRequest::WriteBytes));
    EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), chunks);
    EXPECT_EQ(rig.flashCount(MtkRequest::WritePage), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, WriteKinds,
                         ::testing::Values(KindCase{"SST39SF040", 14, false}, KindCase{"MX29F040", 12, false},
                                           KindCase{"W29C040", 16, true}, KindCase{"W29C020", 36, true}),
                         CaseName{});

TEST(MtkFlash, Length300WritesAndVerifiesThreeFullChunksFromAnImageOfExactly300Bytes) {
  MtkRig rig({.chip = catalogueChip("SST39SF040")});
  // The caller's buffer ends at byte 300: reading past it would be caught.
  const auto image = patternImage(300);
  ASSERT_EQ(rig.write(image, 300), kMtkResultOk);
  std::vector<uint32_t> addresses;
  for (const auto& r : rig.flashRequests())
    if (r.request == MtkRequest::WriteBytes) addresses.push_back(getLE32(r.input.data()));
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0, 128, 256}));
  EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashByte), 384);
  const auto content = rig.chip().content();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  // The last chunk's padding is what the drive holds after it.
  EXPECT_TRUE(std::all_of(content.begin() + 300, content.begin() + 384, [](uint8_t b) { return b == 0xFF; }));
  // 384 bytes of 300 written is still 100 %.
  EXPECT_EQ(rig.progress, (std::vector<int>{0, 42, 85, 100}));
}

TEST(MtkFlash, PageRequestOnA256BytePageKeepsTheRestOfThePage) {
  MtkRig rig({.chip = catalogueChip("W29C040")});
  rig.chip().fillAll(0x5A);
  const auto image = patternImage(384);
  ASSERT_EQ(rig.write(image, 384), kMtkResultOk);
  const auto content = rig.chip().content();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  // The second page got one 128-byte request: its other half is kept.
  EXPECT_TRUE(std::all_of(content.begin() + 384, content.begin() + 512, [](uint8_t b) { return b == 0x5A; }));
  EXPECT_EQ(content[512], 0x5A);
}

// --- preserve range ---

struct PreserveCase {
  const char* name;
  uint32_t start, length;
  std::vector<uint32_t> blocks;  // block reads expected
};

class Preserve : public ::testing::TestWithParam<PreserveCase> {};

TEST_P(Preserve, DrivesOwnBytesInTheRangeAreReadBeforeTheEraseAndWrittenBack) {
  const PreserveCase& c = GetParam();
  MtkRig rig({.chip = catalogueChip("SST39SF040")});
  const auto old = patternImage(512 * 1024, 99);
  rig.chip().fill(0, old);
  const uint32_t length = 0x8000;
  const auto image = patternImage(length, 3);
  MTKFLASH_PARAMETER p;
  std::vector<uint8_t> buffer = image;
  p.image = buffer.data();
  p.length = length;
  p.writeOperation = true;
  p.preserve = true;
  p.preserveStart = c.start;
  p.preserveLength = c.length;
  ASSERT_EQ(rig.run(std::move(p)), kMtkResultOk);

  // Each block of the range read twice (the two reads must agree).
  std::vector<uint32_t> blocks, twice;
  for (const auto& r : rig.flashRequests())
    if (r.request == MtkRequest::ReadFlashBlock) blocks.push_back(getLE32(r.input.data()));
  for (uint32_t b : c.blocks) twice.insert(twice.end(), {b, b});
  EXPECT_EQ(blocks, twice);
  const auto reqs = rig.flashRequests();
  EXPECT_LT(rig.firstIndex(MtkRequest::ReadFlashBlock), rig.firstIndex(MtkRequest::EraseFlash));
  // The image, with the drive's own bytes in the range, also where the range
  // lies past the image on this erasing chip.
  const auto content = rig.chip().content();
  for (uint32_t a = 0; a < std::max(length, c.start + c.length); ++a) {
    const bool kept = a >= c.start && a < c.start + c.length;
    ASSERT_EQ(content[a], kept ? old[a] : a < length ? image[a] : 0xFF) << std::hex << a;
  }
}

std::vector<uint32_t> blockRange(uint32_t from, uint32_t to) {
  std::vector<uint32_t> v;
  for (uint32_t a = from; a < to; a += 256) v.push_back(a);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Ranges, Preserve,
                         ::testing::Values(PreserveCase{"Blocks3000To3F00", 0x3000, 0x1000, blockRange(0x3000, 0x4000)},
                                           PreserveCase{"UnalignedRange", 0x3010, 0x105, {0x3010, 0x3110}},
                                           // Read into the sequence's own copy, not past the caller's image.
                                           PreserveCase{"RangePastTheImage", 0x9000, 0x100, {0x9000}}),
                         CaseName{});

// --- chip identification ---

TEST(MtkFlash, CodesSevenFAfAreRowEightAnErasedHalfMegabyteChip) {
  MtkRig rig({.chip = standIn("AM29F040B", 0x7F, 0xAF)});
  ASSERT_EQ(rig.write(patternImage(256), 256), kMtkResultOk);
  EXPECT_EQ(rig.driver().chipRowIndex(), 8);
  EXPECT_EQ(rig.flashCount(MtkRequest::EraseFlash), 1);
  EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), 2);
}

struct UnknownCase {
  const char* name;
  bool chipAnswers;
  int identifyRequests;
};

class UnknownChip : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownChip, ResultThirteenNothingErasedOrWrittenAndTheRestoreRuns) {
  const UnknownCase& c = GetParam();
  // AM29LV008BB answers 01h 37h, codes the table does not have.
  MtkRig rig({.chip = catalogueChip("AM29LV008BB")});
  if (!c.chipAnswers) rig.model().setFlashChip(0, nullptr);
  rig.chip().fillAll(0x33);
  ASSERT_EQ(rig.write(patternImage(1024), 1024), kMtkResultUnknownChip);

  std::vector<uint32_t> retry;
  for (const auto& r : rig.flashRequests())
    if (r.request == MtkRequest::IdentifyFlash) retry.push_back(getLE32(r.input.data() + 8));
  ASSERT_EQ(int(retry.size()), c.identifyRequests);
  if (c.chipAnswers) {
    EXPECT_EQ(retry, (std::vector<uint32_t>{0, 1}));
  }
  for (MtkRequest r : {MtkRequest::EraseFlash, MtkRequest::WriteBytes, MtkRequest::WritePage,
                       MtkRequest::ReadFlashBlock})
    EXPECT_EQ(rig.flashCount(r), 0) << sim::mtkRequestShape(r).name;
  const auto content = rig.chip().content();
  EXPECT_TRUE(std::all_of(content.begin(), content.end(), [](uint8_t b) { return b == 0x33; }));
  expectRestoreRan(rig);
}

INSTANTIATE_TEST_SUITE_P(Chips, UnknownChip,
                         ::testing::Values(UnknownCase{"CodesNotInTheTableOnBothTries", true, 2},
                                           // 1001 polls answered 0: no second try.
                                           UnknownCase{"NoChipAnswers", false, 1001}),
                         CaseName{});

// --- SiS 5513 timing ---

enum class Board { None, Other, Sis };

struct SisCase {
  const char* name;
  Board board;
  uint8_t ideDevice;
  int slot;
  // (register, value) written, in order.
  std::vector<std::pair<uint8_t, uint32_t>> writes;
};

constexpr uint32_t kT40 = 0x12345678, kT44 = 0x9ABCDEF0;

class SisTiming : public ::testing::TestWithParam<SisCase> {};

TEST_P(SisTiming, TimingOfTheSelectedHalfIsChangedForTheFlashAndBothRegistersRestored) {
  const SisCase& c = GetParam();
  MtkRig rig({.slot = c.slot, .chip = catalogueChip("SST39SF040")});
  if (c.board == Board::Other) rig.model().addOtherBoard();
  if (c.board == Board::Sis) rig.model().addSisBoard(c.ideDevice, kT40, kT44);
  ASSERT_EQ(rig.write(patternImage(128), 128), kMtkResultOk);

  EXPECT_EQ(rig.driver().sisFound(), c.board == Board::Sis);
  std::vector<std::pair<uint8_t, uint32_t>> writes;
  for (const auto& [address, value] : rig.model().pci().writes()) {
    EXPECT_EQ((address >> 11) & 0x1F, c.ideDevice) << std::hex << address;
    EXPECT_EQ((address >> 8) & 7, 1u);
    writes.emplace_back(uint8_t(address & 0xFC), value);
  }
  EXPECT_EQ(writes, c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SisTiming,
    ::testing::Values(
        SisCase{"NoPciFunctions", Board::None, 0, 0, {}},
        SisCase{"AnotherHostBridge", Board::Other, 0, 0, {}},
        SisCase{"PrimaryMaster", Board::Sis, 0, 0, {{0x40, 0x12340503}, {0x40, kT40}, {0x44, kT44}}},
        SisCase{"PrimarySlave", Board::Sis, 0, 1, {{0x40, 0x05035678}, {0x40, kT40}, {0x44, kT44}}},
        SisCase{"SecondaryMasterAtDevice5", Board::Sis, 5, 2, {{0x44, 0x9ABC0503}, {0x40, kT40}, {0x44, kT44}}},
        SisCase{"SecondarySlave", Board::Sis, 2, 3, {{0x44, 0x0503DEF0}, {0x40, kT40}, {0x44, kT44}}},
        SisCase{"Channel1E8OnlyRestored", Board::Sis, 0, 4, {{0x40, kT40}, {0x44, kT44}}},
        SisCase{"Channel168OnlyRestored", Board::Sis, 0, 7, {{0x40, kT40}, {0x44, kT44}}}),
    CaseName{});

// One PCI request of the flash that the driver fails: a timing read makes
// the two reads of its register differ, so the timing is left alone; a
// restore write is seen in its read-back and made again. Either way both
// registers end as the board had them.
TEST(SisTimingFaults, ARequestFailingOnceLeavesTheTimingAsTheBoardHadIt) {
  struct Case {
    const char* name;
    MtkRequest request;
    uint32_t skip;  // requests of that kind let through first (the flash's own)
    bool timingChanged;
  };
  // Port requests of the flash: the detection reads the host bridge and the
  // IDE function (CF8h writes 1, 2; CFCh reads 1, 2), the record reads each
  // timing register twice (writes 3..6, reads 3..6), the flash timing is one
  // CF8h and one CFCh write (7, 8), the restore writes 40h (9, 10) and 44h
  // (11, 12).
  const Case cases[] = {{"first read of 40h", MtkRequest::ReadPort, 2, false},
                        {"second read of 44h", MtkRequest::ReadPort, 5, false},
                        {"address of the first read of 44h", MtkRequest::WritePort, 4, false},
                        {"restore write of 40h", MtkRequest::WritePort, 9, true},
                        // CF8h keeps 40h: the value meant for 44h lands in 40h.
                        {"address of the restore of 44h", MtkRequest::WritePort, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MtkRig rig({.slot = 0, .chip = catalogueChip("SST39SF040")});
    rig.model().addSisBoard(0, kT40, kT44);
    rig.model().addFault({c.request, c.skip, 1});
    ASSERT_EQ(rig.write(patternImage(128), 128), kMtkResultOk);
    const uint32_t sis = sim::pciAddress(0, 0, 1, 0);
    EXPECT_EQ(rig.model().pci().at(sis | 0x40), kT40);
    EXPECT_EQ(rig.model().pci().at(sis | 0x44), kT44);
    EXPECT_EQ(!rig.model().pci().writes().empty(), c.timingChanged);
  }
}

// --- DMA mode ---

struct DmaCase {
  const char* name;
  uint16_t word63, word88;
  int modeValue;  // -1: no transfer-mode request
  bool identifyFails = false;
};

class DmaMode : public ::testing::TestWithParam<DmaCase> {};

TEST_P(DmaMode, ModeSelectedBeforeTheFlashIsSetAgainAfterIt) {
  const DmaCase& c = GetParam();
  MtkRig rig({.chip = catalogueChip("SST39SF040"), .word63 = c.word63, .word88 = c.word88});
  if (c.identifyFails) rig.model().addFault({MtkRequest::ReadIdentify, 0, 0});
  ASSERT_EQ(rig.write(patternImage(128), 128), kMtkResultOk);
  EXPECT_EQ(rig.flashCount(MtkRequest::ReadIdentify), c.identifyFails ? 129 : 1);
  std::vector<int> modes;
  for (const auto& r : rig.flashRequests())
    if (r.request == MtkRequest::SetTransferMode) {
      EXPECT_EQ(r.input[0], 3);  // SET FEATURES: set transfer mode
      modes.push_back(r.input[1]);
    }
  if (c.modeValue < 0) {
    EXPECT_TRUE(modes.empty());
  } else {
    EXPECT_EQ(modes, std::vector<int>{c.modeValue});
  }
}

INSTANTIATE_TEST_SUITE_P(Words, DmaMode,
                         ::testing::Values(DmaCase{"MultiwordMode2", 0x0407, 0, 0x22},
                                           DmaCase{"UltraMode5", 0, 0x203F, 0x45},
                                           DmaCase{"MultiwordWinsOverUltra", 0x0407, 0x203F, 0x22},
                                           DmaCase{"NoDmaSelected", 0x0007, 0x003F, -1},
                                           DmaCase{"IdentifyNeverAnswers", 0x0407, 0, -1, true}),
                         CaseName{});

// --- result codes ---

struct ResultCase {
  const char* name;
  uint8_t result;
  std::function<void(MtkRig&)> arrange;
  std::function<MTKFLASH_PARAMETER(std::vector<uint8_t>&)> job;
  std::function<void(MtkRig&)> check;
};

MTKFLASH_PARAMETER writeJob(std::vector<uint8_t>& buffer, uint32_t length) {
  buffer = patternImage(length);
  MTKFLASH_PARAMETER p;
  p.image = buffer.data();
  p.length = length;
  p.writeOperation = true;
  return p;
}

MTKFLASH_PARAMETER preserveJob(std::vector<uint8_t>& buffer, uint32_t start, uint32_t length) {
  MTKFLASH_PARAMETER p = writeJob(buffer, 1024);
  p.preserve = true;
  p.preserveStart = start;
  p.preserveLength = length;
  return p;
}

MTKFLASH_PARAMETER dumpJob(const std::string& file) {
  MTKFLASH_PARAMETER p;
  p.dumpFileName = file;
  return p;
}

void nothing(MtkRig&) {}

const ResultCase kResults[] = {
    {"Success0", kMtkResultOk, nothing, [](auto& b) { return writeJob(b, 1024); },
     [](MtkRig& rig) { EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), 8); }},
    {"BlockUnreadable8", kMtkResultReadBlockFailed,
     [](MtkRig& rig) { rig.model().addFault({MtkRequest::ReadFlashBlock, 0, 0}); },
     [](auto& b) { return preserveJob(b, 0x100, 0x100); },
     [](MtkRig& rig) {
       EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashBlock), 1001);
       EXPECT_EQ(rig.flashCount(MtkRequest::EraseFlash), 0);
     }},
    {"ChunkNeverWritten9", kMtkResultWriteFailed,
     [](MtkRig& rig) { rig.model().addFault({MtkRequest::WriteBytes, 0, 0}); },
     [](auto& b) { return writeJob(b, 1024); },
     // Six attempts of 1001 requests each, no read-back of an unwritten chunk.
     [](MtkRig& rig) {
       EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), 6 * 1001);
       EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashByte), 0);
     }},
    {"EraseNeverCompletes10", kMtkResultEraseFailed,
     [](MtkRig& rig) { rig.model().addFault({MtkRequest::EraseFlash, 0, 0}); },
     [](auto& b) { return writeJob(b, 1024); },
     [](MtkRig& rig) {
       EXPECT_EQ(rig.flashCount(MtkRequest::EraseFlash), 1001);
       EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), 0);
     }},
    // A byte stuck with the programmed bit 7 passes data polling and fails the read-back.
    {"ByteReadsBackWrong11", kMtkResultVerifyFailed,
     [](MtkRig& rig) { rig.chip().stickByte(130, uint8_t(patternImage(1024)[130] ^ 0x01)); },
     [](auto& b) { return writeJob(b, 1024); },
     [](MtkRig& rig) {
       EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), 1 + 6);  // chunk 0, then chunk 1 six times
     }},
    {"PreservePastTheChip17", kMtkResultPreserveTooLong, nothing,
     [](auto& b) { return preserveJob(b, 0x7FF00, 0x101); },
     [](MtkRig& rig) {
       EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashBlock), 0);
       EXPECT_EQ(rig.flashCount(MtkRequest::EraseFlash), 0);
     }},
    {"PreserveUpToTheChipsEnd0", kMtkResultOk, nothing, [](auto& b) { return preserveJob(b, 0x7FF00, 0x100); },
     // The last block read twice (the two reads must agree).
     [](MtkRig& rig) { EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashBlock), 2); }},
    {"DumpFileCannotBeCreated19", kMtkResultDumpFileFailed, nothing,
     [](auto&) { return dumpJob("/nonexistent-directory/dump.bin"); },
     [](MtkRig& rig) { EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashBlock), 0); }},
    {"ImageLongerThanTheChip18", kMtkResultImageRejected, nothing,
     [](auto& b) { return writeJob(b, 512 * 1024 + 1); },
     [](MtkRig& rig) {
       EXPECT_EQ(rig.flashCount(MtkRequest::EraseFlash), 0);
       EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), 0);
     }},
};

class ResultCodes : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultCodes, EachFailureEndsWithItsCodeAndTheRestoreSteps) {
  const ResultCase& c = GetParam();
  MtkRig rig({.chip = catalogueChip("SST39SF040")});
  c.arrange(rig);
  std::vector<uint8_t> buffer;
  EXPECT_EQ(rig.run(c.job(buffer)), c.result);
  c.check(rig);
  expectRestoreRan(rig);
  EXPECT_TRUE(cdromDevicesStarted(rig));
}

INSTANTIATE_TEST_SUITE_P(Codes, ResultCodes, ::testing::ValuesIn(kResults),
                         CaseName{});

struct RefusedCase {
  const char* name;
  uint32_t length;
  bool image;
};

class RefusedImage : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedImage, FailsBeforeAnyRequestWithAFailureCode) {
  const RefusedCase& c = GetParam();
  MtkRig rig({.chip = catalogueChip("SST39VF080")});
  std::vector<uint8_t> buffer(c.image ? c.length : 0, 0x11);
  MTKFLASH_PARAMETER p;
  p.image = c.image ? buffer.data() : nullptr;
  p.length = c.length;
  p.writeOperation = true;
  EXPECT_EQ(rig.run(std::move(p)), kMtkResultImageRejected);
  EXPECT_TRUE(rig.flashRequests().empty());
  EXPECT_TRUE(rig.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Images, RefusedImage,
                         ::testing::Values(RefusedCase{"OneByteOverOneMebibyte", 1048577, true},
                                           RefusedCase{"NoImage", 1024, false},
                                           RefusedCase{"EmptyImage", 0, true}),
                         CaseName{});

TEST(MtkFlash, OneMebibyteImageFillsTheLargestChipThroughAllThirtyTwoBanks) {
  MtkRig rig({.chip = catalogueChip("SST39VF080")});
  const auto image = patternImage(1048576);
  ASSERT_EQ(rig.write(image, 1048576), kMtkResultOk);
  EXPECT_EQ(rig.chip().content(), image);
}

// --- chip faults the polls recover from ---

TEST(MtkFlash, ProgramOrEraseThatFailsOnceIsRequestedAgainAndTheFlashSucceeds) {
  {
    MtkRig rig({.chip = catalogueChip("SST39SF040")});
    rig.chip().failNextProgram();
    const auto image = patternImage(256);
    EXPECT_EQ(rig.write(image, 256), kMtkResultOk);
    EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), 3);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.chip().content().begin()));
  }
  {
    MtkRig rig({.chip = catalogueChip("SST39SF040")});
    rig.chip().fillAll(0x00);
    rig.chip().failNextErase();
    const auto image = patternImage(256);
    EXPECT_EQ(rig.write(image, 256), kMtkResultOk);
    EXPECT_EQ(rig.flashCount(MtkRequest::EraseFlash), 2);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.chip().content().begin()));
  }
}

struct WrongReadCase {
  const char* name;
  int wrongReads;     // reads of one byte that come back wrong
  int byteReads;      // byte reads in all for two chunks
  int chunkWrites;
};

class WrongReads : public ::testing::TestWithParam<WrongReadCase> {};

TEST_P(WrongReads, AByteIsLookedAtTwiceBeforeTheChunkIsWrittenAgain) {
  const WrongReadCase& c = GetParam();
  MtkRig rig({.chip = catalogueChip("SST39SF040")});
  rig.flash().corruptByteReads(200, c.wrongReads);
  const auto image = patternImage(256);
  EXPECT_EQ(rig.write(image, 256), kMtkResultOk);
  EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashByte), c.byteReads);
  EXPECT_EQ(rig.flashCount(MtkRequest::WriteBytes), c.chunkWrites);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.chip().content().begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, WrongReads,
    ::testing::Values(WrongReadCase{"OnceSecondLookAgrees", 1, 257, 2},
                      // Both looks differ: the chunk is written and read again (72 + 2 + 128 reads).
                      WrongReadCase{"TwiceChunkWrittenAgain", 2, 128 + 74 + 128, 3}),
    CaseName{});

// --- dump ---

TEST(MtkFlash, DumpWritesTheWholeChipToTheFileAndReportsNoProgress) {
  MtkRig rig({.chip = catalogueChip("W29C020")});
  const auto old = patternImage(256 * 1024, 5);
  rig.chip().fill(0, old);
  const std::string file = ::testing::TempDir() + "mtk_dump.bin";
  std::remove(file.c_str());
  ASSERT_EQ(rig.run(dumpJob(file)), kMtkResultOk);
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> dumped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(dumped, old);
  EXPECT_EQ(rig.flashCount(MtkRequest::ReadFlashBlock), 1024);
  EXPECT_EQ(rig.flashCount(MtkRequest::WritePage), 0);
  EXPECT_TRUE(rig.progress.empty());
  EXPECT_EQ(rig.chip().content(), old);
  std::remove(file.c_str());
}

// --- waits and the 9x line ---

TEST(MtkFlash, FixedWaitsAfterTheTimingTheResetAndTheModeRestore) {
  MtkRig rig({.chip = catalogueChip("SST39SF040")});
  ASSERT_EQ(rig.write(patternImage(128), 128), kMtkResultOk);
  auto at = [&](const char* text) {
    const auto it = std::find(rig.messages.begin(), rig.messages.end(), text);
    return rig.messageMs[size_t(it - rig.messages.begin())];
  };
  EXPECT_GE(at("UpdateMessage ...") - at("SetSiSTimming ..."), 1000.0);
  EXPECT_LT(at("UpdateMessage ...") - at("SetSiSTimming ..."), 1001.0);
  EXPECT_GE(at("SetDMAMode ...") - at("ResetDevice ..."), 3000.0);
  EXPECT_LT(at("SetDMAMode ...") - at("ResetDevice ..."), 3010.0);
  // After the mode is set again: 1000 ms, then the rescan.
  EXPECT_GE(rig.clock().seconds() * 1000.0 - at("SetDMAMode ..."), 1000.0);
}

TEST(MtkFlash, DriveThatNeverAnswersTheSelectionIsWaitedFor1001TimesAndTheFlashGoesOn) {
  MtkRig rig({.chip = catalogueChip("SST39SF040")});
  rig.model().addFault({MtkRequest::SelectDevice, 0, 0});
  const auto image = patternImage(256);
  ASSERT_EQ(rig.write(image, 256), kMtkResultOk);
  const auto reqs = rig.flashRequests();
  const int identify = rig.firstIndex(MtkRequest::ReadIdentify);
  ASSERT_GE(identify, 0);
  EXPECT_EQ(std::count_if(reqs.begin(), reqs.begin() + identify,
                          [](const auto& r) { return r.request == MtkRequest::SelectDevice; }),
            1001);
  auto at = [&](const char* text) {
    const auto it = std::find(rig.messages.begin(), rig.messages.end(), text);
    return rig.messageMs[size_t(it - rig.messages.begin())];
  };
  EXPECT_GE(at("GetDMAMode ...") - at("UpdateMessage ..."), 1000 * 50.0);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.chip().content().begin()));
}

TEST(MtkFlash, On9xTheDriverStopsTheCdromDevicesAndTheFlashUsesThe9xRequests) {
  MtkRig rig({.chip = catalogueChip("SST39SF040"), .line = sim::MtkLine::Win9x});
  const auto image = patternImage(512);
  ASSERT_EQ(rig.write(image, 512), kMtkResultOk);
  EXPECT_EQ(rig.model().cdromStops(), 1);
  EXPECT_EQ(rig.services().setupApi(), nullptr);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.chip().content().begin()));
  for (const auto& r : rig.flashRequests()) EXPECT_LT(r.code, 0x2000u) << sim::mtkRequestShape(r.request).name;
}

}  // namespace
}  // namespace tarvo::test
