#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "package/package.h"
#include "package/scramble.h"
#include "package/validation.h"
#include "packager/builder.h"
#include "packager/description.h"
#include "packager/host_file.h"
#include "packager/printer.h"
#include "packager/region_locator.h"

namespace tarvo::packager {
namespace {

using namespace pkg;

std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> v(size);
  for (auto& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  return v;
}

const char kDescription[] = R"(# a Traditional Chinese package with three images
author=Tarv
handshake=1
tool_version=v2.0.01
contact=886-2-1234567
release_date=2026/12/13
network_address=00-11-22-33-44-55
caption=光碟機韌體更新程式
model_name=MERU DVD RW QT-M41B
transfer_size=32768
tray_cycles=3
options=01011010013001101011000000000000
group.1.new_fw=VUD2
group.1.record.1=UFY!|UFY~|MERU|DVD RW QT-M41B
group.1.record.2=000!|000~|DVDRW|BOOT
group.1.key_seed=77
group.2.new_fw=AB12.XY
group.2.start=2000000
group.2.store=plain
group.2.record.3=||MERU|
group.3.new_fw=ZZ99
group.4.record.8=placeholder
)";

struct Built {
  std::vector<uint8_t> file;
  size_t offset = 0;
  std::vector<std::string> errors;
  PackageView view() const { return PackageView(PackageView::Bytes(file.data() + offset, kPackageSize)); }
};

Built build(const std::string& text, const std::function<void(PackageDescription&)>& edit = {}) {
  Built b;
  auto d = parseDescription(text, ".", b.errors);
  if (!d) return b;
  d->groups[0].image = pattern(1048576 + 123, 1);
  d->groups[1].image = pattern(70000, 2);
  d->groups[2].image = pattern(5000, 3);
  if (edit) edit(*d);
  b.file = makeRegionHostFile(4096, 100);
  b.offset = 4096;
  b.errors = fillPackage(*d, PackageWriter(PackageWriter::Bytes(b.file.data() + b.offset, kPackageSize)));
  return b;
}

TEST(Builder, RoundTripThroughTheAccessors) {
  const Built b = build(kDescription);
  ASSERT_TRUE(b.errors.empty()) << b.errors.front();
  EXPECT_EQ(findPackageRegions(b.file), std::vector<size_t>{4096});  // still found: labels kept
  const PackageView p = b.view();
  EXPECT_TRUE(validatePackage(p).empty());
  EXPECT_TRUE(p.authorTagSwitch());
  EXPECT_EQ(p.authorTag(), "[Programmed by Tarv*");
  EXPECT_EQ(p.toolVersion(), "v2.0.01");
  EXPECT_EQ(p.caption(), "\xA5\xFA\xBA\xD0\xBE\xF7\xB6\xB4\xC5\xE9\xA7\xF3\xB7\x73\xB5\x7B\xA6\xA1");  // code page 950
  EXPECT_EQ(p.modelName(), "MERU DVD RW QT-M41B");
  EXPECT_EQ(p.transferSize(), 32768u);
  EXPECT_EQ(p.trayCycles(), 3u);
  EXPECT_EQ(p.optionChar(2), '1');
  EXPECT_EQ(p.optionChar(11), '3');

  EXPECT_EQ(p.record(0, 0).lowRevision, "UFY!");
  EXPECT_EQ(p.record(0, 0).product, "DVD RW QT-M41B  ");
  EXPECT_EQ(p.record(0, 1).vendor, "DVDRW   ");
  EXPECT_TRUE(p.record(0, 2).isPlaceholder());
  EXPECT_TRUE(p.record(1, 0).isPlaceholder());
  EXPECT_EQ(p.record(1, 2).lowRevision, "");
  EXPECT_EQ(p.record(1, 2).vendor, "MERU    ");
  EXPECT_EQ(p.record(1, 2).product, "");
  EXPECT_EQ(p.record(3, 7).lowRevision, "#FLSH48");
  EXPECT_TRUE(p.hasLongRevisions() == false);  // AB12.XY is a new revision, not a record

  EXPECT_EQ(p.newRevision(0), "VUD2");
  EXPECT_EQ(p.newRevision(1), "AB12.XY");
  EXPECT_EQ(p.newRevision(3), "N/A    ");
  // Images: group 1 at 0, group 2 where it was told, group 3 after the images before it.
  EXPECT_EQ(p.imageStart(0), 0u);
  EXPECT_EQ(p.imageSize(0), 1048576u + 123);
  EXPECT_EQ(p.imageStart(1), 2000000u);
  EXPECT_EQ(p.imageStart(2), 2000000u + 70000);
  EXPECT_EQ(p.imageSize(3), 0u);

  const KeyTable seeded = keyTableFromSeed(77);
  EXPECT_TRUE(std::equal(seeded.begin(), seeded.end(), p.keyTable(0).begin()));
  EXPECT_EQ(p.keyTable(2)[5], keyTableFromSeed(3)[5]);  // default seed: the group number
  for (uint8_t x : p.keyTable(3)) ASSERT_EQ(x, 0);

  // Scrambled images come back with the one loop; the plain one is as given.
  for (int g : {0, 2}) {
    const auto stored = p.image(g);
    std::vector<uint8_t> copy(stored.begin(), stored.end());
    const auto plain = pattern(copy.size(), uint32_t(g + 1));
    EXPECT_NE(copy, plain);
    descrambleImage(copy, p.keyTable(g), uint8_t(p.keySum(g)));
    EXPECT_EQ(copy, plain) << g;
  }
  const auto plainStored = p.image(1);
  EXPECT_EQ(std::vector<uint8_t>(plainStored.begin(), plainStored.end()), pattern(70000, 2));
  // Nothing outside the images and nothing outside the region changed.
  const auto area = p.imageArea();
  EXPECT_EQ(area[1048576 + 123], 0);
  EXPECT_EQ(area[2000000 - 1], 0);
  EXPECT_EQ(area[2070000 + 5000], 0);
  EXPECT_EQ(area[kImageAreaSize - 1], 0);
  const auto host = makeRegionHostFile(4096, 100);
  EXPECT_TRUE(std::equal(host.begin(), host.begin() + 4096, b.file.begin()));
  EXPECT_TRUE(std::equal(host.end() - 100, host.end(), b.file.end() - 100));
}

TEST(Builder, PrintShowsThePackage) {
  const Built b = build(kDescription);
  ASSERT_TRUE(b.errors.empty());
  const std::string text = printPackage(b.view());
  for (const char* line : {"caption=光碟機韌體更新程式\n", "code_page=950\n", "handshake=1\n", "transfer_size=32768\n",
                           "options=01011010013001101011000000000000\n", "group.2.new_fw=AB12.XY\n",
                           "group.2.start=2000000\n", "group.2.size=70000\n",
                           "group.1.record.1=UFY!|UFY~|MERU    |DVD RW QT-M41B  \n",
                           "group.1.record.3=placeholder (#FLSH13)\n", "group.4.image_crc32=-\n", "problems=0\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The stored (scrambled) bytes are what the CRC covers.
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08X", crc32(b.view().image(0)));
  EXPECT_NE(text.find(std::string("group.1.image_crc32=") + crc), std::string::npos);
}

TEST(Builder, PrintOfUsedPartsLeavesOutUnusedGroupsAndPlaceholders) {
  const Built b = build(kDescription);
  ASSERT_TRUE(b.errors.empty());
  // The options give three images: group 4 is not used.
  const std::string text = printPackage(b.view(), PrintScope::Used);
  for (const char* line : {"group.1.record.1=UFY!|UFY~|MERU    |DVD RW QT-M41B  \n", "group.1.record.2=",
                           "group.2.record.3=", "group.3.new_fw=ZZ99\n", "problems=0\n",
                           "# not listed: 1 unused group(s), 21 placeholder record(s)"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  for (const char* absent : {"group.4.", "placeholder (#FLSH", "group.1.record.3=", "group.3.record."})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
}

TEST(Builder, PrintOfAMalformedPackageNamesTheProblems) {
  auto file = makeRegionHostFile(0, 0);
  std::memcpy(file.data() + kOptionsOffset, "9", 1);
  file[kCaptionOffset] = 0x07;
  const std::string text = printPackage(PackageView(PackageView::Bytes(file.data(), kPackageSize)));
  EXPECT_NE(text.find("problems=1\n  mode (option 1) is 9"), std::string::npos) << text;
  EXPECT_NE(text.find("caption=\\x07"), std::string::npos) << text;
}

TEST(Builder, RefusesWhatWouldNotMakeASoundPackage) {
  struct Case {
    const char* name;
    std::string extra;  // lines appended to the description (later keys win)
    std::function<void(PackageDescription&)> edit;
    const char* error;  // part of the first error
  } cases[] = {
      {"too few options", "options=0101\n", {}, "32 characters"},
      {"mode 8", "options=81011010013001101011000000000000\n", {}, "mode (option 1) is 8"},
      {"option not a digit", "options=0101101001300110101100000000000x\n", {}, "option 32 is 'x'"},
      {"an image missing", "", [](PackageDescription& d) { d.groups[2].image.reset(); }, "group 3: no image"},
      {"an empty image", "", [](PackageDescription& d) { d.groups[2].image->clear(); }, "group 3: no image"},
      {"an image past option 11", "", [](PackageDescription& d) { d.groups[3].image = pattern(10, 4); },
       "group 4 has an image"},
      {"an image too big", "group.2.start=4194300\n", {}, "does not fit the 4 MiB image area"},
      {"overlapping images", "group.2.start=1000\n", {}, "overlaps"},
      {"new_fw missing", "group.3.new_fw=\n", {}, "group 3: new_fw is missing"},
      {"new_fw too long", "group.3.new_fw=12345678\n", {}, "new_fw has more than 7 characters"},
      {"record revision too long", "group.1.record.4=12345678|||\n", {}, "group 1 record 4"},
      {"caption outside the code page", "caption=Ελλάδα\n", {}, "caption cannot be written in code page 950"},
      {"caption too long", "caption=" + std::string(64, 'x') + "\n", {}, "caption does not fit"},
      {"author too long", "author=Tarvo\n", {}, "author must have 1..4 characters"},
      {"transfer size 0", "transfer_size=0\n", {}, "transfer size \"0\" is not 1..65536"},
      {"transfer size too big", "transfer_size=65537\n", {}, "not 1..65536"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = build(std::string(kDescription) + c.extra, c.edit);
    ASSERT_FALSE(b.errors.empty());
    EXPECT_NE(b.errors.front().find(c.error), std::string::npos) << b.errors.front();
  }
}

TEST(Description, ErrorsNameTheirLine) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"options\n", "line 1: expected key=value"},
      {"\n# c\ncolour=blue\n", "line 3: unknown key colour"},
      {"tray_cycles=100\n", "line 1: tray_cycles needs a decimal number up to 99"},
      {"transfer_size=12a\n", "transfer_size needs a decimal number"},
      {"group.5.new_fw=X\n", "groups are 1..4"},
      {"group.1.record.9=a|b|c|d\n", "records are 1..8"},
      {"group.1.record.1=a|b|c\n", "LOW|HIGH|VENDOR|PRODUCT"},
      {"group.1.store=zip\n", "store is plain or scrambled"},
      {"group.1.start=4194305\n", "group.1.start needs a decimal number up to 4194304"},
      {"handshake=yes\n", "handshake is 0 or 1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(parseDescription(c.text, ".", errors).has_value()) << c.text;
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
}

TEST(Description, ReadsImageAndKeyFiles) {
  const auto dir = std::filesystem::temp_directory_path() / ("tarvo-pack-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const auto key = pattern(1024, 9);
  std::ofstream(dir / "key.bin", std::ios::binary).write(reinterpret_cast<const char*>(key.data()), 1024);
  std::ofstream(dir / "short.bin", std::ios::binary).write("abc", 3);
  std::ofstream(dir / "fw.bin", std::ios::binary).write("firmware", 8);

  std::vector<std::string> errors;
  auto d = parseDescription("group.1.image=fw.bin\ngroup.1.key_file=key.bin\ngroup.2.key_file=short.bin\n"
                            "group.3.image=missing.bin\n",
                            dir, errors);
  ASSERT_TRUE(d.has_value());
  EXPECT_FALSE(loadDescriptionFiles(*d, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("group 2: key file"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("group 3: cannot read image"), std::string::npos) << errors[1];
  ASSERT_TRUE(d->groups[0].image.has_value());
  EXPECT_EQ(std::string(d->groups[0].image->begin(), d->groups[0].image->end()), "firmware");
  ASSERT_TRUE(d->groups[0].keyTable.has_value());
  EXPECT_TRUE(std::equal(key.begin(), key.end(), d->groups[0].keyTable->begin()));
  std::filesystem::remove_all(dir);
}

TEST(KeyTable, SeedsGiveFixedDistinctTables) {
  EXPECT_EQ(keyTableFromSeed(1), keyTableFromSeed(1));
  EXPECT_NE(keyTableFromSeed(1), keyTableFromSeed(2));
  // The positions a table picks (low six bits) spread over the 64 offsets.
  std::array<int, 64> seen{};
  for (uint8_t b : keyTableFromSeed(0)) ++seen[b & 0x3F];
  for (int n : seen) EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace tarvo::packager
