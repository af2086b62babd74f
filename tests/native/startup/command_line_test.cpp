// The command-line reading: the silent switch, the image file with its size
// and printable-tail rules, the revision scan, the placeholder conversion and
// the wizard's verification arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "memory_files.h"
#include "package/package.h"

namespace tarvo::test {
namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() : bytes(pkg::kPackageSize, 0) {
    PackageWriter w = writer();
    w.setRecord(0, 0, {"1.00", "1.20", "KORVANEX", "DVD RW DRIVE"});
    w.setRecord(2, 5, {"2.00", "", "OTHERCO", ""});
    w.setImageStart(0, 4096);  // the package's own image does not start at 0
    w.setImageSize(0, 8192);
    w.setNewRevision(0, "1.10");
    w.imageArea()[0] = 0xAA;
  }
  PackageWriter writer() { return PackageWriter(PackageWriter::Bytes(bytes.data(), pkg::kPackageSize)); }
  CommandLine read(std::vector<std::string> args) {
    PackageWriter w = writer();
    return readCommandLine(args, w, imageCount, plain, memoryFileReader(files));
  }
  std::vector<uint8_t> bytes;
  MemoryFiles files;
  uint16_t imageCount = 3;
  uint8_t plain = 0;
};

std::vector<uint8_t> fileOf(size_t size, bool printableTail) {
  std::vector<uint8_t> v(size, 0x00);
  for (size_t i = 0; i < size; ++i) v[i] = uint8_t(i * 13 + 1);
  if (size >= 16)
    for (size_t i = size - 16; i < size; ++i) v[i] = printableTail ? uint8_t('A' + i % 26) : 0xFF;
  return v;
}

// A standard INQUIRY reply of form A at `at`.
void putReply(std::vector<uint8_t>& v, size_t at, const char* product, const char* revision, uint8_t version = '2') {
  const uint8_t head[5] = {0x05, 0x80, 0x00, version, 0x1F};
  std::memcpy(&v[at], head, 5);
  std::string p(product);
  p.resize(16, ' ');
  std::memcpy(&v[at + 16], p.data(), 16);
  std::memcpy(&v[at + 32], revision, 4);
}

TEST_F(CommandLineTest, SilentSwitchInAnyCase) {
  struct Row {
    std::vector<std::string> args;
    bool silent, termination;
  } rows[] = {{{"/S"}, true, false}, {{"/s"}, true, false}, {{"/x"}, false, true}, {{"S"}, false, true},
              {{}, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.args.empty() ? "(none)" : r.args[0]);
    const CommandLine cl = read(r.args);
    EXPECT_EQ(cl.silent, r.silent);
    EXPECT_EQ(cl.terminationRequested, r.termination);
  }
}

TEST_F(CommandLineTest, RefusedFilesChangeNothing) {
  files["short.bin"] = fileOf(15, true);
  files["tail300k.bin"] = fileOf(300 * 1024, false);
  files["huge.bin"] = fileOf(pkg::kImageAreaSize + 1, true);
  files["odd.bin"] = fileOf(129 * 1024, false);
  const std::vector<uint8_t> before = bytes;
  for (const char* name : {"missing.bin", "short.bin", "tail300k.bin", "huge.bin", "odd.bin"}) {
    SCOPED_TRACE(name);
    const CommandLine cl = read({name});
    EXPECT_TRUE(cl.terminationRequested);
    EXPECT_FALSE(cl.imageAccepted);
    EXPECT_EQ(imageCount, 3);
    EXPECT_EQ(plain, 0);
    EXPECT_TRUE(bytes == before);
  }
}

TEST_F(CommandLineTest, AcceptedLengths) {
  struct Row {
    const char* name;
    size_t size;
    bool printableTail;
    uint32_t used;
  } rows[] = {
      {"300 KiB printable tail: exact length", 300 * 1024, true, 300 * 1024},
      {"16 bytes printable", 16, true, 16},
      {"odd length printable", 100001, true, 100001},
      {"128 KiB + 1 binary tail: 128 KiB", 128 * 1024 + 1, false, 128 * 1024},
      {"320 KiB binary", 320 * 1024, false, 320 * 1024},
      {"2 MiB + 1023 binary", 2048 * 1024 + 1023, false, 2048 * 1024},
      {"whole image area printable", pkg::kImageAreaSize, true, uint32_t(pkg::kImageAreaSize)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    files["fw.bin"] = fileOf(r.size, r.printableTail);
    imageCount = 3;
    plain = 0;
    const CommandLine cl = read({"fw.bin"});
    EXPECT_FALSE(cl.terminationRequested);
    EXPECT_TRUE(cl.imageAccepted);
    const PackageView v = writer().view();
    EXPECT_EQ(v.imageStart(0), 0u);
    EXPECT_EQ(v.imageSize(0), r.used);
    EXPECT_EQ(imageCount, 1);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(0, std::memcmp(v.imageArea().data(), files["fw.bin"].data(), r.used));
  }
}

// Real records become "#FLSH" with group and record from 0; records that are
// placeholders already keep their text.
TEST_F(CommandLineTest, FileTurnsEveryRecordIntoAPlaceholder) {
  writer().makePlaceholder(3, 7);  // the template's own "#FLSH48"
  PackageWriter w = writer();
  for (int g = 0; g < 3; ++g)
    for (int k = 0; k < pkg::kRecordsPerGroup; ++k) w.setRecord(g, k, {"1.00", "", "KORVANEX", ""});
  files["fw.bin"] = fileOf(1024, true);
  read({"fw.bin"});
  const PackageView v = writer().view();
  for (int g = 0; g < pkg::kGroupCount; ++g)
    for (int k = 0; k < pkg::kRecordsPerGroup; ++k) {
      SCOPED_TRACE(g * 10 + k);
      const ConstraintRecord r = v.record(g, k);
      const std::string expected = g == 3 && k == 7 ? "#FLSH48" : "#FLSH" + std::to_string(g) + std::to_string(k);
      if (g < 3 || k == 7) {
        EXPECT_EQ(r.lowRevision, expected);
      }
      EXPECT_TRUE(r.isPlaceholder());
      EXPECT_EQ(r.vendor, "#");
    }
}

TEST_F(CommandLineTest, WizardVerificationArgumentsAreKept) {
  const CommandLine cl = read({"/QVCHECK", "1", "VUD2"});
  EXPECT_FALSE(cl.terminationRequested);
  EXPECT_TRUE(cl.qvCheck);
  EXPECT_EQ(cl.qvCheckEntry, "1");
  EXPECT_EQ(cl.qvCheckRevision, "VUD2");
  const CommandLine lower = read({"/s", "/qvcheck", "2", "ABCD"});
  EXPECT_TRUE(lower.silent);
  EXPECT_TRUE(lower.qvCheck);
  EXPECT_FALSE(lower.terminationRequested);
}

TEST_F(CommandLineTest, RevisionScan) {
  struct Row {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> build;
    const char* revision;
  } rows[] = {
      {"no reply: the package value", [](std::vector<uint8_t>&) {}, "1.10"},
      {"form A accepted", [](std::vector<uint8_t>& v) { putReply(v, 1000, "DVD RW DRIVE", "K2.3"); }, "K2.3"},
      {"version '!' and '1' forms", [](std::vector<uint8_t>& v) { putReply(v, 50, "DVD RW DRIVE", "Q1.A", '!'); },
       "Q1.A"},
      {"leading '0' skipped for a later reply",
       [](std::vector<uint8_t>& v) {
         putReply(v, 100, "DVD RW DRIVE", "0.99");
         putReply(v, 2000, "DVD RW DRIVE", "B1.2");
       },
       "B1.2"},
      {"BOOT product skipped, numeric tail skipped, last candidate stays",
       [](std::vector<uint8_t>& v) {
         putReply(v, 100, "BOOT", "A1.0");
         putReply(v, 400, "DVD RW DRIVE", "V123");
       },
       "V123"},
      {"form B", [](std::vector<uint8_t>& v) {
         const uint8_t b[4] = {0x80, 0x00, '2', '3'};
         std::memcpy(&v[301], b, 4);  // reply starts at 300
         std::memcpy(&v[332], "FB01", 4);
       },
       "FB01"},
      {"reply cut off by the end of the image is not read",
       [](std::vector<uint8_t>& v) {
         const uint8_t head[5] = {0x05, 0x80, 0x00, '2', 0x1F};
         std::memcpy(&v[v.size() - 20], head, 5);
       },
       "1.10"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    bytes.assign(pkg::kPackageSize, 0);
    writer().setNewRevision(0, "1.10");
    std::vector<uint8_t> image(4096, 0x20);
    r.build(image);
    PackageWriter w = writer();
    scanImageRevision(w, image);
    EXPECT_EQ(w.view().newRevision(0), r.revision);
  }
}

}  // namespace
}  // namespace tarvo::test
