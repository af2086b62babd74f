// The chip table, the upload image and the flash protocol.
#include <gtest/gtest.h>

#include "atapi/flash_chip_table.h"
#include "os/virtual_clock.h"
#include "release/placeholder_data.h"
#include "release/release_data.h"
#include "scripted_drive.h"

namespace tarvo::test {
namespace {

std::vector<uint8_t> pattern(uint32_t size, uint32_t seed = 7) {
  std::vector<uint8_t> v(size);
  for (uint32_t i = 0; i < size; ++i) v[i] = uint8_t((i * 31 + seed + (i >> 8)) & 0xFF);
  return v;
}

bool isWrite(const Command& c) { return c.cdb[0] == 0x3B && c.direction == sim::DataDirection::Out; }
uint32_t offsetOf(const Command& c) { return (uint32_t(c.cdb[3]) << 16) | (uint32_t(c.cdb[4]) << 8) | c.cdb[5]; }

TEST(FlashChipTable, RowsProfilesAndOffsetsAgreeWithTheStore) {
  // Rows sharing a profile are consecutive with one size; the store is the profiles end to end.
  for (int row = 1; row < kFlashChipRows; ++row) {
    ASSERT_GE(FlashChipTable[size_t(row)].profile, FlashChipTable[size_t(row - 1)].profile);
    if (FlashChipTable[size_t(row)].profile == FlashChipTable[size_t(row - 1)].profile) {
      EXPECT_EQ(ProfileSize(row), ProfileSize(row - 1));
    }
  }
  for (int row = 0; row < kFlashChipRows; ++row) {
    const size_t p = FlashChipTable[size_t(row)].profile;
    EXPECT_EQ(ProfileSize(row), release::kProfileSizes[p]) << row;
    EXPECT_EQ(ProfileOffset(row), release::profileOffset(p)) << row;
    EXPECT_EQ(FlashChipTable[size_t(row)].byte2, 0);
    const auto& r = FlashChipTable[size_t(row)];
    EXPECT_EQ(FindChip(r.maker, r.device, r.byte2, r.platform), row);  // no two rows share their bytes
  }
  EXPECT_EQ(FlashChipTable.back().profile, 41u);
  EXPECT_EQ(ProfileOffset(93) + ProfileSize(93), release::kProfileStoreSize);
}

TEST(FlashChipTable, LookupAndUploadImageCases) {
  struct Case {
    std::array<uint8_t, 4> id;
    int row;
    uint32_t profile, size, offset, header, declared;
  };
  const Case cases[] = {
      {{0xBF, 0xD6, 0x00, 0x01}, 2, 2, 1280, 766, 6, 1280},
      {{0xBF, 0xB6, 0x00, 0x01}, 3, 2, 1280, 766, 6, 1280},
      {{0x37, 0x8C, 0x00, 0x01}, 4, 3, 1280, 2046, 6, 1280},
      {{0xDA, 0xB5, 0x00, 0x01}, 10, 8, 1280, 6512, 6, 1286},
      {{0xDA, 0xC8, 0x00, 0x00}, 0, 0, 314, 0, 4, 318},
      {{0xBF, 0xB4, 0x00, 0x00}, 1, 1, 452, 314, 4, 456},
      {{0x01, 0x14, 0x00, 0x15}, 93, 41, 2450, 54364, 6, 2456},
      {{0xBF, 0xD6, 0x00, 0x03}, -1, 0, 0, 0, 0, 0},
  };
  ScopedVirtualClock clock;
  OneDrive one;
  const auto store = release::profileStore();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(FindChip(c.id[0], c.id[1], c.id[2], c.id[3]), c.row);
    if (c.row < 0) continue;
    EXPECT_EQ(FlashChipTable[size_t(c.row)].profile, c.profile);
    EXPECT_EQ(ProfileSize(c.row), c.size);
    EXPECT_EQ(ProfileOffset(c.row), c.offset);
    const uint8_t* loaded = one.device->LoadProfile(c.row);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(0, std::memcmp(loaded, store.data() + c.offset, c.size));
    EXPECT_EQ(one.device->BuildUploadImage(c.row), c.declared);
    const uint8_t* out = one.device->OutData();
    EXPECT_EQ(0, std::memcmp(out, c.id.data(), 4));
    if (c.header == 6) {
      EXPECT_EQ(out[4], uint8_t(c.size >> 8));
      EXPECT_EQ(out[5], uint8_t(c.size));
    }
    EXPECT_EQ(0, std::memcmp(out + c.header, store.data() + c.offset, c.size));
    EXPECT_EQ(out[c.header + c.size], 0);  // the rest of the upload area is clear
  }
}

TEST(UploadProfile, PlacementByRowAndTransferSize) {
  struct Case {
    const char* name;
    std::array<uint8_t, 4> id;
    int32_t transferSize;
    std::vector<std::pair<uint32_t, uint32_t>> writes;  // offset, length
    std::vector<uint8_t> controls;
  };
  const Case cases[] = {
      {"DA B5 00 01 in one piece", {0xDA, 0xB5, 0, 1}, 4096, {{0, 1286}}, {0x7F}},
      {"H8 row at 80000h", {0xDA, 0xC8, 0, 0}, 4096, {{0x80000, 318}}, {0x00}},
      {"H8 row ignores the piece size", {0xBF, 0xB4, 0, 0}, 256, {{0x80000, 456}}, {0x00}},
      {"pieces of 512", {0xDA, 0xB5, 0, 1}, 512, {{0, 512}, {512, 512}, {1024, 262}}, {0, 0, 0x7F}},
      {"piece equal to the length", {0xBF, 0xD6, 0, 1}, 1280, {{0, 1280}}, {0x7F}},
      {"pieces of 640", {0xBF, 0xD6, 0, 1}, 640, {{0, 640}, {640, 640}}, {0, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock;
    OneDrive one;
    one.drive.flashId = c.id;
    one.device->transferSize = c.transferSize;
    bool unknown = true;
    EXPECT_TRUE(one.device->UploadProfile(unknown));
    EXPECT_FALSE(unknown);
    std::vector<Command> writes;
    for (const auto& cmd : one.drive.log)
      if (isWrite(cmd)) writes.push_back(cmd);
    ASSERT_EQ(writes.size(), c.writes.size());
    std::vector<uint8_t> sent;
    for (size_t i = 0; i < writes.size(); ++i) {
      EXPECT_EQ(offsetOf(writes[i]), c.writes[i].first);
      EXPECT_EQ(writes[i].length, c.writes[i].second);
      EXPECT_EQ(writes[i].cdb[9], c.controls[i]);
      sent.insert(sent.end(), writes[i].out.begin(), writes[i].out.end());
    }
    // What went out is the header followed by the profile.
    const int row = FindChip(c.id[0], c.id[1], c.id[2], c.id[3]);
    const uint32_t header = isH8Row(row) ? 4 : 6;
    EXPECT_EQ(0, std::memcmp(sent.data(), c.id.data(), 4));
    const auto store = release::profileStore();
    const size_t body = std::min<size_t>(ProfileSize(row), sent.size() - header);
    EXPECT_EQ(0, std::memcmp(sent.data() + header, store.data() + ProfileOffset(row), body));
  }
}

TEST(UploadProfile, UnknownChipAndNoIdentification) {
  ScopedVirtualClock clock;
  OneDrive one;
  one.drive.flashId = {0xBF, 0xD6, 0x00, 0x03};
  bool unknown = false;
  EXPECT_FALSE(one.device->UploadProfile(unknown));
  EXPECT_TRUE(unknown);
  one.drive.flashId = {0, 0, 0, 0};
  EXPECT_FALSE(one.device->UploadProfile(unknown));
  EXPECT_FALSE(unknown);
  EXPECT_EQ(one.drive.count(0x3B), 0u);
}

TEST(WriteAndCompare, DifferenceInPiece200RestartsAtPieceZero) {
  ScopedVirtualClock clock;
  OneDrive one;
  const auto image = pattern(1048576);
  int spoil = 1;  // the first read-back of piece 200 differs at byte 5
  one.drive.hook = [&](const Command& c, uint8_t* data) -> std::optional<sim::ScsiReply> {
    if (c.cdb[0] == 0x3C && offsetOf(c) == 200 * 4096 && spoil-- > 0) {
      auto r = one.drive.answer(c, data);
      data[5] ^= 0xFF;
      return r;
    }
    return std::nullopt;
  };
  EXPECT_TRUE(one.device->WriteAndCompare(image.data(), uint32_t(image.size())));
  std::vector<uint32_t> writeOffsets;
  for (const auto& c : one.drive.log) {
    if (isWrite(c)) writeOffsets.push_back(offsetOf(c));
  }
  ASSERT_EQ(writeOffsets.size(), 201u + 256u);
  EXPECT_EQ(writeOffsets[200], 200u * 4096);
  EXPECT_EQ(writeOffsets[201], 0u);  // the second attempt starts again at piece 0
  EXPECT_EQ(writeOffsets.back(), 255u * 4096);
  // Each piece is written, then read back, before the next.
  EXPECT_EQ(one.drive.log[0].cdb[0], 0x3B);
  EXPECT_EQ(one.drive.log[1].cdb[0], 0x3C);
  EXPECT_EQ(one.drive.log[2].cdb[0], 0x3B);
  char expected[80];
  std::snprintf(expected, sizeof expected, "R = %.2x , W = %.2x , Pos = 5(5)", unsigned(image[200 * 4096 + 5] ^ 0xFF),
                unsigned(image[200 * 4096 + 5]));
  EXPECT_EQ(one.device->LastDifference(), expected);
  EXPECT_EQ(0, std::memcmp(one.drive.buffer.data(), image.data(), image.size()));
}

TEST(WriteAndCompare, ShortLastPieceAndThreeAttempts) {
  ScopedVirtualClock clock;
  OneDrive one;
  const auto image = pattern(10000);
  EXPECT_TRUE(one.device->WriteAndCompare(image.data(), 10000));
  std::vector<uint32_t> lengths;
  for (const auto& c : one.drive.log)
    if (isWrite(c)) lengths.push_back(c.length);
  EXPECT_EQ(lengths, (std::vector<uint32_t>{4096, 4096, 1808}));

  one.drive.log.clear();
  one.drive.hook = [](const Command& c, uint8_t*) -> std::optional<sim::ScsiReply> {
    if (c.cdb[0] == 0x3B) return senseReply(0x05, 0x20);  // a drive that rejects WRITE BUFFER
    return std::nullopt;
  };
  EXPECT_FALSE(one.device->WriteAndCompare(image.data(), 10000));
  ASSERT_EQ(one.drive.log.size(), 3u);
  for (const auto& c : one.drive.log) EXPECT_EQ(offsetOf(c), 0u);

  one.device->transferSize = 0;
  one.drive.log.clear();
  EXPECT_FALSE(one.device->WriteAndCompare(image.data(), 10000));
  EXPECT_TRUE(one.drive.log.empty());
}

struct FlashRun {
  std::vector<std::string> steps;  // a compact trace of what the drive saw
};

std::string describe(const Command& c) {
  char s[64];
  switch (c.cdb[0]) {
    case 0x3B:
      if (c.direction == sim::DataDirection::Out)
        std::snprintf(s, sizeof s, "W%x/%x/%02x", offsetOf(c), c.length, c.cdb[9]);
      else
        std::snprintf(s, sizeof s, "C%02x/%02x", c.cdb[9], c.cdb[10]);
      return s;
    case 0x3C: std::snprintf(s, sizeof s, "R%x/%x", offsetOf(c), c.length); return s;
    case 0x00: return "TUR";
    case 0x1B: return "STOP";
    case 0x12: return "INQ";
    case 0xDF: return "ID";
    default: std::snprintf(s, sizeof s, "%02x", c.cdb[0]); return s;
  }
}

std::vector<std::string> trace(const std::vector<Command>& log) {
  std::vector<std::string> t;
  for (const auto& c : log) t.push_back(describe(c));
  return t;
}

TEST(ProfileFlash, SequenceTimeoutAndCommitByte) {
  for (const bool whole : {false, true}) {
    ScopedVirtualClock clock;
    OneDrive one;
    const auto image = pattern(8192);
    const double start = clock->seconds();
    EXPECT_TRUE(one.device->ProfileFlash(image.data(), 8192, whole));
    EXPECT_EQ(one.device->CommandTimeout(), 120u);
    const auto t = trace(one.drive.log);
    const std::vector<std::string> expected = {"TUR",    "TUR",         "STOP",        "INQ", "ID",
                                               "W0/506/7f", "W0/1000/00", "R0/1000", "W1000/1000/00", "R1000/1000",
                                               whole ? "Ca0/00" : "C80/00"};
    EXPECT_EQ(t, expected);
    // The 3-second pause lies between the last read-back and the commit.
    const auto& log = one.drive.log;
    EXPECT_NEAR(log.back().at - log[log.size() - 2].at, 3.001, 1e-3);
    EXPECT_LT(clock->seconds() - start, 3.1);
  }
}

TEST(ProfileFlash, UnknownChipSendsNoImageAndMissingIdStillFlashes) {
  ScopedVirtualClock clock;
  OneDrive one;
  const auto image = pattern(4096);
  one.drive.flashId = {0xBF, 0xD6, 0x00, 0x03};
  EXPECT_FALSE(one.device->ProfileFlash(image.data(), 4096, false));
  EXPECT_EQ(one.drive.count(0x3B), 0u);

  one.drive.log.clear();
  one.drive.flashId = {0, 0, 0, 0};
  EXPECT_TRUE(one.device->ProfileFlash(image.data(), 4096, false));
  const auto t = trace(one.drive.log);
  const std::vector<std::string> expected = {"TUR", "TUR", "STOP", "INQ", "ID", "W0/1000/00", "R0/1000", "C80/00"};
  EXPECT_EQ(t, expected);
}

TEST(ProfileFlash, FailureNamesTheChip) {
  struct Case {
    const char* name;
    std::array<uint8_t, 4> id;
    uint8_t failControl;  // WRITE BUFFER control byte that fails; 0xFF: none
    bool banked;
    const char* expected;  // part of FlashFailure(); empty: none
  };
  const Case cases[] = {
      {"unknown chip", {0xBF, 0xD6, 0x00, 0x03}, 0xFF, false, "flash chip BF D6 00 03 (not in the flash chip table)"},
      {"image write", {0xDA, 0xB5, 0x00, 0x01}, 0x00, false,
       "did not reach the drive buffer intact; flash chip DA B5 00 01 (profile 8: parallel 2 Mbit Winbond W39L020)"},
      {"commit", {0xBF, 0xD6, 0x00, 0x01}, 0x80, false,
       "commit failed; flash chip BF D6 00 01 (profile 2: parallel 2 Mbit SST39SF020, SST39VF020)"},
      {"bank commit, profile naming no chip", {0xDA, 0xC8, 0x00, 0x00}, 0x80, true,
       "bank commit failed; flash chip DA C8 00 00 (profile 0)"},
      {"no identification", {0, 0, 0, 0}, 0x80, false, "commit failed; flash chip no flash chip reported"},
      {"success", {0xDA, 0xB5, 0x00, 0x01}, 0xFF, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock;
    OneDrive one;
    one.drive.flashId = c.id;
    const uint8_t fail = c.failControl;
    one.drive.hook = [fail](const Command& cmd, uint8_t*) -> std::optional<sim::ScsiReply> {
      if (cmd.cdb[0] == 0x3B && cmd.cdb[9] == fail) return senseReply(0x03, 0x0C);
      return std::nullopt;
    };
    const auto image = pattern(c.banked ? 0x20000 : 4096);
    const uint32_t size = uint32_t(image.size());
    const bool ok = c.banked ? one.device->FlashBanks(image.data(), size, 4096, false)
                             : one.device->ProfileFlash(image.data(), size, false);
    EXPECT_EQ(ok, std::string(c.expected).empty());
    EXPECT_NE(one.device->FlashFailure().find(c.expected), std::string::npos) << one.device->FlashFailure();
    if (ok) {
      EXPECT_TRUE(one.device->FlashFailure().empty());
    }
  }
}

TEST(FlashBanks, BankOneThenBankZeroWithTheirCommitBytes) {
  struct Case {
    bool whole;
    const char* firstCommit;
    const char* secondCommit;
  };
  for (const Case c : {Case{false, "C80/01", "C80/00"}, Case{true, "C80/01", "Ca0/00"}}) {
    ScopedVirtualClock clock;
    OneDrive one;
    const auto image = pattern(0x20000);
    EXPECT_TRUE(one.device->FlashBanks(image.data(), 0x20000, 4096, c.whole));
    const auto t = trace(one.drive.log);
    std::vector<size_t> commits, uploads;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i][0] == 'C') commits.push_back(i);
      if (t[i] == "W0/506/7f") uploads.push_back(i);
    }
    ASSERT_EQ(commits.size(), 2u);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(t[commits[0]], c.firstCommit);
    EXPECT_EQ(t[commits[1]], c.secondCommit);
    EXPECT_LT(uploads[0], commits[0]);
    EXPECT_LT(commits[0], uploads[1]);
    // Bank 1 carries image bytes 10000h..1FFFFh, all written before any read-back.
    const auto& first = one.drive.log[uploads[0] + 1];
    ASSERT_TRUE(isWrite(first));
    EXPECT_EQ(0, std::memcmp(first.out.data(), image.data() + 0x10000, 4096));
    EXPECT_EQ(t[uploads[0] + 16], "Wf000/1000/00");
    EXPECT_EQ(t[uploads[0] + 17], "R0/1000");
    const auto& bank0 = one.drive.log[uploads[1] + 1];
    EXPECT_EQ(0, std::memcmp(bank0.out.data(), image.data(), 4096));
    // The 1-second pause precedes each commit.
    EXPECT_NEAR(one.drive.log[commits[1]].at - one.drive.log[commits[1] - 1].at, 1.001, 1e-3);
  }
}

TEST(FlashBanks, SingleBankAndFailures) {
  ScopedVirtualClock clock;
  OneDrive one;
  const auto image = pattern(0x10000 + 100);  // not 128 KiB: one bank without bank byte, remainder unsent
  EXPECT_TRUE(one.device->FlashBanks(image.data(), uint32_t(image.size()), 4096, true));
  const auto t = trace(one.drive.log);
  EXPECT_EQ(t.back(), "Ca0/00");
  EXPECT_EQ(std::count(t.begin(), t.end(), std::string("W10000/64/00")), 0);

  one.drive.log.clear();
  one.drive.flashId = {0xBF, 0xD6, 0x00, 0x03};
  EXPECT_FALSE(one.device->FlashBanks(image.data(), 0x20000, 4096, false));
  EXPECT_EQ(one.drive.count(0x3B), 0u);
}

TEST(FlashLegacy, RevisionZeroSkipsBeginAndSendsThirtyTwoBlocks) {
  struct Case {
    const char* revision;
    bool begin;
  };
  for (const Case c : {Case{"0.10", false}, Case{"1.10", true}}) {
    ScopedVirtualClock clock;
    OneDrive one;
    std::memcpy(one.device->revision, c.revision, 5);
    std::vector<uint8_t> image(131072, 0xFF);
    EXPECT_TRUE(one.device->FlashLegacy(image.data(), 131072));
    const auto& log = one.drive.log;
    size_t i = 0;
    if (c.begin) {
      ASSERT_EQ(log[0].cdb[0], 0xF2);
      EXPECT_EQ(log[i++].cdb[1], 0x01);
    }
    ASSERT_EQ(log.size(), i + 33);
    for (uint32_t j = 0; j < 32; ++j, ++i) {
      EXPECT_EQ(log[i].cdb[1], 0x03);
      EXPECT_EQ(log[i].length, 4098u);
      EXPECT_EQ(log[i].out[4096], 0x00);
      EXPECT_EQ(log[i].out[4097], 0xF0);
      EXPECT_EQ((uint32_t(log[i].cdb[2]) << 24) | (uint32_t(log[i].cdb[3]) << 16) | (uint32_t(log[i].cdb[4]) << 8) |
                    log[i].cdb[5],
                j * 4096);
    }
    const std::array<uint8_t, 12> finish{0xF2, 0x04, 0, 0, 0, 0, 0x00, 0x02, 0x00, 0x00, 0, 0x01};
    EXPECT_EQ(log[i].cdb, finish);
  }
}

TEST(FlashLegacy, FailedBeginAndThreeAttempts) {
  ScopedVirtualClock clock;
  OneDrive one;
  std::vector<uint8_t> image(131072, 0x5A);
  std::memcpy(one.device->revision, "1.00", 5);
  one.drive.hook = [](const Command& c, uint8_t*) -> std::optional<sim::ScsiReply> {
    if (c.cdb[0] == 0xF2 && c.cdb[1] == 0x01) return senseReply(0x05, 0x24);
    return std::nullopt;
  };
  EXPECT_FALSE(one.device->FlashLegacy(image.data(), 131072));
  EXPECT_EQ(one.drive.log.size(), 1u);

  one.drive.log.clear();
  int goodBlocks = 5;
  one.drive.hook = [&](const Command& c, uint8_t*) -> std::optional<sim::ScsiReply> {
    if (c.cdb[0] == 0xF2 && c.cdb[1] == 0x03 && goodBlocks-- <= 0) return senseReply(0x04, 0x00);
    return std::nullopt;
  };
  EXPECT_FALSE(one.device->FlashLegacy(image.data(), 131072));
  EXPECT_EQ(one.drive.count(0xF2), 1u + 6u + 1u + 1u);  // begin, 5 good + 1 bad, then 1 bad, 1 bad
}

TEST(PostFlashHandshake, Arithmetic) {
  struct Case {
    std::array<uint8_t, 12> challenge;
    uint8_t p32, p33;
    std::array<uint8_t, 4> masks;
    uint16_t answer;
  };
  const Case cases[] = {
      // selectors 0,0,0,0: ((((1+2)+3)+4)+5) = 15
      {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}, 0x00, 0x00, {0, 0, 0, 0}, 15},
      // masks undo the page bytes: 1,1,1,1: 10-20 -> 65526; -30 -> 65496; -40 -> 65456; -w4 (0 -> 1) = 65455
      {{0, 10, 0, 20, 0, 30, 0, 40, 0, 0, 0, 0}, 0x11 ^ 0xA5, 0x11 ^ 0x3C, {0xA5, 0x3C, 0, 0}, 65455},
      // 2,3,2,3: 300*300=90000 -> 24464; 24464/7=3494; 3494*2=6988; 6988/0->1 = 6988
      {{0x01, 0x2C, 0x01, 0x2C, 0, 7, 0, 2, 0, 0, 0xFF, 0xFF}, 0x23, 0x23, {0, 0, 0x12, 0x34}, uint16_t(6988 ^ 0x1234)},
      // zero words become 1, a zero result becomes 1: 3 gives 1/1=1, then 1-1=0->1 ...
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x31, 0x31, {0, 0, 0, 0}, 1},
      // high nibbles above 3 keep only their two low bits: 0xF0 -> 3, 0: 9/3=3, +4, +5, +1 = 13
      {{0, 9, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0}, 0xF0, 0x00, {0, 0, 0, 0}, 13},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(handshakeAnswer(c.challenge.data(), c.p32, c.p33, c.masks), c.answer);
  }
}

TEST(PostFlashHandshake, WritesTheAnswerAtBytes34And35) {
  ScopedVirtualClock clock;
  OneDrive one;
  one.drive.hook = [](const Command& c, uint8_t* data) -> std::optional<sim::ScsiReply> {
    sim::ScsiReply r;
    r.transferred = c.length;
    if (c.cdb[0] == 0xDF && c.cdb[1] == 0x89) {
      const uint8_t w[12] = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6};
      std::memcpy(data, w, 12);
      return r;
    }
    if (c.cdb[0] == 0xDF && c.cdb[1] == 0x00 && c.cdb[3] == 0x00) {
      data[32] = 0x5A;
      data[33] = 0xC3;
      return r;
    }
    return std::nullopt;
  };
  EXPECT_TRUE(one.device->PostFlashHandshake());
  ASSERT_EQ(one.drive.log.size(), 3u);
  const uint8_t w[12] = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6};
  const uint16_t answer = handshakeAnswer(w, 0x5A, 0xC3, release::handshakeMasks());
  const auto& page = one.drive.log[2];
  ASSERT_EQ(page.out.size(), 128u);
  EXPECT_EQ(page.out[34], uint8_t(answer >> 8));
  EXPECT_EQ(page.out[35], uint8_t(answer));
}

TEST(PlaceholderGuard, RealHostRefusesEveryFlashBeforeSendingAnything) {
  ScopedVirtualClock clock;
  ScriptedDrive drive;
  auto host = std::make_unique<RealLookingHost>(std::vector<sim::SimDriveSlot>{slotAt(&drive, 1)});
  AtapiDevice dev(std::move(host), {});
  dev.transferSize = 4096;
  ASSERT_TRUE(dev.SelectDrive(0));
  drive.log.clear();
  const auto image = pattern(0x20000);
  if (!release::isPlaceholder()) GTEST_SKIP() << "this build carries release data";
  EXPECT_FALSE(dev.ProfileFlash(image.data(), 8192, false));
  EXPECT_FALSE(dev.FlashBanks(image.data(), 0x20000, 4096, false));
  EXPECT_FALSE(dev.PostFlashHandshake());
  EXPECT_FALSE(dev.FlashLegacy(image.data(), 0x20000));
  EXPECT_FALSE(dev.FlashAllowed());
  EXPECT_TRUE(drive.log.empty());
  EXPECT_FALSE(dev.FlashRefusal().empty());
  EXPECT_EQ(dev.CommandTimeout(), AtapiDevice::kDefaultTimeout);
  // The raw operations below the guard stay callable.
  EXPECT_TRUE(dev.WriteAndCompare(image.data(), 8192));
  EXPECT_EQ(drive.log.size(), 4u);
  // On the simulator the same build flashes.
  OneDrive sim;
  EXPECT_TRUE(sim.device->ProfileFlash(image.data(), 8192, false));
  EXPECT_TRUE(sim.device->FlashRefusal().empty());
}

}  // namespace
}  // namespace tarvo::test
