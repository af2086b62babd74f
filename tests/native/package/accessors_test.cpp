#include <gtest/gtest.h>

#include <string>

#include "package/package_region.h"
#include "package_fixture.h"

namespace tarvo {
namespace {

using namespace pkg;
using test::PackageBuffer;

TEST(PackageTemplate, TheProcessRegionHoldsTheSamplePackage) {
  const PackageView p(packageRegion());
  EXPECT_EQ(p.authorTag(), "[Programmed by Meru]");
  EXPECT_FALSE(p.authorTagSwitch());
  EXPECT_EQ(p.modelName(), "MERU DVD RW QT-M41B");
  EXPECT_EQ(p.transferSize(), 4096u);
  EXPECT_EQ(p.trayCycles(), 0u);
  EXPECT_EQ(p.optionChar(11), '0');
  for (int n = 1; n <= kOptionCount; ++n) EXPECT_TRUE(p.optionChar(n) >= '0' && p.optionChar(n) <= '9') << n;

  const ConstraintRecord normal = p.record(0, 0);
  EXPECT_FALSE(normal.isPlaceholder());
  EXPECT_EQ(normal.vendor.size(), 8u);
  EXPECT_EQ(normal.product.size(), 16u);
  const ConstraintRecord boot = p.record(0, 1);
  EXPECT_EQ(boot.lowRevision, "000!");
  EXPECT_EQ(boot.highRevision, "000~");
  EXPECT_EQ(boot.vendor, "DVDRW   ");
  EXPECT_EQ(boot.product, "BOOT            ");
  for (int g = 0; g < kGroupCount; ++g) {
    for (int k = (g == 0 ? 2 : 0); k < kRecordsPerGroup; ++k) {
      const ConstraintRecord r = p.record(g, k);
      EXPECT_TRUE(r.isPlaceholder());
      EXPECT_EQ(r.lowRevision, "#FLSH" + std::to_string(g + 1) + std::to_string(k + 1));
      EXPECT_EQ(r.highRevision, "#");
    }
    EXPECT_EQ(p.newRevision(g), "N/A    ");
    EXPECT_EQ(p.imageStart(g), 0u);
    EXPECT_EQ(p.imageSize(g), 0u);
    for (uint8_t b : p.keyTable(g)) ASSERT_EQ(b, 0);
  }
  // The labels the builder looks for, at their offsets.
  const auto b = p.bytes();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0x0DE]), 16), std::string("FW_CONSTRAINTS=\0", 16));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0x100]), 15), "TRAY_OUT_IN_NO=");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0x712]), 9), "PARA_OPT=");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0x73C + 22 * 3]), 22), std::string("BIN_START4=0000000000\0", 22));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0x794 + 21 * 2]), 21), std::string("BIN_SIZE3=0000000000\0", 21));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0x7E8 + 16]), 16), std::string("NEW_FW2=N/A    \0", 16));
  EXPECT_EQ(b[0x73B], 0);
}

TEST(PackageAccessors, NumbersParseLeadingDigitsOnly) {
  struct Case {
    std::string text;  // written into the 18-byte transfer size slot, NUL-padded
    uint32_t expected;
  } cases[] = {
      {"4096", 4096}, {"", 0}, {"x12", 0}, {" 12", 0}, {"12x", 12}, {"-5", 0},
      {"0000065536", 65536}, {"4294967295", 4294967295u}, {"99999999999999999", 4294967295u},  // saturates
  };
  for (const Case& c : cases) {
    PackageBuffer buf;
    buf.patch(kTransferSizeOffset, std::string(kTransferSizeSize, '\0')).patch(kTransferSizeOffset, c.text);
    EXPECT_EQ(buf.view().transferSize(), c.expected) << c.text;
  }
  // A digit text that fills its slot without NUL stops at the slot's end.
  PackageBuffer full;
  full.patch(kTransferSizeOffset, std::string(kTransferSizeSize, '0')).patch(kTrayLabelOffset, "9");
  EXPECT_EQ(full.view().transferSize(), 0u);

  struct TrayCase {
    std::string text;
    uint32_t expected;
  } trays[] = {{std::string("00\0", 3), 0}, {std::string("07\0", 3), 7}, {std::string("5\0\0", 3), 5},
               {std::string("a1\0", 3), 0}, {std::string("99\0", 3), 99}};
  for (const TrayCase& c : trays) {
    PackageBuffer buf;
    buf.patch(kTrayCyclesOffset, c.text);
    EXPECT_EQ(buf.view().trayCycles(), c.expected);
  }
}

TEST(PackageAccessors, ImageStartAndSizeOfEachGroup) {
  PackageBuffer buf;
  auto w = buf.writer();
  for (int g = 0; g < kGroupCount; ++g) {
    ASSERT_TRUE(w.setImageStart(g, 1000u * uint32_t(g) + 1));
    ASSERT_TRUE(w.setImageSize(g, 4194304u - uint32_t(g)));
  }
  EXPECT_FALSE(w.setImageSize(0, 10000000000ull));  // eleven digits do not fit
  for (int g = 0; g < kGroupCount; ++g) {
    EXPECT_EQ(buf.view().imageStart(g), 1000u * uint32_t(g) + 1);
    EXPECT_EQ(buf.view().imageSize(g), 4194304u - uint32_t(g));
  }
  // The digits sit after their labels, which stay intact.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buf.bytes()[0x747]), 11), std::string("0000000001\0", 11));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buf.bytes()[0x794 + 21]), 10), "BIN_SIZE2=");
}

TEST(PackageAccessors, KeySumAddsSignedBytes) {
  struct Case {
    std::string revision;  // 8 bytes at the new revision of group 2
    int32_t expected;
  } cases[] = {
      {std::string("VUD2\0\0\0\0", 8), 'V' + 'U' + 'D' + '2'},
      {std::string("\xFF\x80" "AB\0\0\0\0", 8), -1 - 128 + 'A' + 'B'},
      {std::string("N/A    \0", 8), 'N' + '/' + 'A' + ' '},
      {std::string("AB\0\0\0\0\0\0", 8), 'A' + 'B'},
      {std::string("AB12.XYZ", 8), 'A' + 'B' + '1' + '2'},  // only four bytes count
  };
  for (const Case& c : cases) {
    PackageBuffer buf;
    buf.patch(newRevisionOffset(2), c.revision);
    EXPECT_EQ(buf.view().keySum(2), c.expected);
  }
  PackageBuffer buf;
  buf.patch(newRevisionOffset(1), "AB12.XYZ");
  EXPECT_EQ(buf.view().newRevision(1), "AB12.XYZ");  // a full slot without NUL ends at the slot
}

TEST(PackageAccessors, TextsEndAtNulOrSlotEnd) {
  PackageBuffer buf;
  buf.patch(kCaptionOffset, std::string(kCaptionSize, 'C'));
  buf.patch(kModelNameOffset, std::string("MODEL\0junk", 10));
  EXPECT_EQ(buf.view().caption(), std::string(kCaptionSize, 'C'));
  EXPECT_EQ(buf.view().modelName(), "MODEL");
  buf.patch(kAuthorSwitchOffset, "*");
  EXPECT_TRUE(buf.view().authorTagSwitch());
}

TEST(PackageAccessors, PlaceholderRecords) {
  struct Case {
    ConstraintRecord record;
    bool placeholder;
  } cases[] = {
      {{"#FLSH11", "#", "#", "#"}, true},
      {{"#FLS", "#x", "#y", "#z"}, true},
      {{"#FLSH11", "QM4~", "#", "#"}, false},
      {{"#FLSH11", "#", "MERU", "#"}, false},
      {{"#FLSH11", "#", "#", ""}, false},
      {{"#FL", "#", "#", "#"}, false},
      {{"", "", "", ""}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.record.isPlaceholder(), c.placeholder) << c.record.lowRevision;
}

TEST(PackageAccessors, LongRevisionModeDetection) {
  struct Case {
    int g, k;
    std::string low;  // 8 bytes written into the low revision
    bool expected;
  } cases[] = {
      {0, 0, std::string("QM4!\0\0\0\0", 8), false},
      {0, 0, std::string("ABCDE\0\0\0", 8), true},
      {3, 7, std::string("ABCDE\0\0\0", 8), true},  // a group beyond imageCount counts too
      {1, 2, std::string("#FLSH23\0", 8), false},
      {1, 2, std::string("x#FLS12\0", 8), false},  // contains "#FLS"
      {0, 0, std::string("  AB  \0\0", 8), false},  // trimmed to 2 characters
      {0, 0, std::string("AB CD \0\0", 8), true},
      {0, 0, std::string("1234\0" "567", 8), false},  // the text ends at its NUL
  };
  for (const Case& c : cases) {
    PackageBuffer buf;
    buf.patch(recordOffset(c.g, c.k), c.low);
    EXPECT_EQ(buf.view().hasLongRevisions(), c.expected) << c.low;
  }
}

TEST(PackageAccessors, ImageIsReadFromItsStartInTheImageArea) {
  PackageBuffer buf;
  auto w = buf.writer();
  w.setImageStart(1, 5000);
  w.setImageSize(1, 3);
  buf.bytes()[kImageAreaOffset + 5000] = 0xA1;
  buf.bytes()[kImageAreaOffset + 5002] = 0xA3;
  const auto image = buf.view().image(1);
  ASSERT_EQ(image.size(), 3u);
  EXPECT_EQ(image[0], 0xA1);
  EXPECT_EQ(image[2], 0xA3);
  EXPECT_EQ(buf.view().imageAddress(1), buf.bytes().data() + kImageAreaOffset + 5000);

  w.setImageStart(2, kImageAreaSize - 2);
  w.setImageSize(2, 3);
  EXPECT_TRUE(buf.view().image(2).empty());  // runs past the area
  EXPECT_NE(buf.view().imageAddress(2), nullptr);
  w.setImageStart(3, kImageAreaSize + 1);
  EXPECT_EQ(buf.view().imageAddress(3), nullptr);
}

TEST(PackageWriters, StartupNormalisationAndImageFileWriters) {
  PackageBuffer buf;
  buf.patch(recordOffset(2, 5), "ABCDEFGHIJKLMNOP");  // 16 bytes over both revision fields
  auto w = buf.writer();
  w.normalizeRecords();
  EXPECT_EQ(buf.view().record(2, 5).lowRevision, "ABCDEFG");
  EXPECT_EQ(buf.view().record(2, 5).highRevision, "IJKLMNO");

  ASSERT_TRUE(w.setNewRevision(0, "XY12"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buf.bytes()[newRevisionOffset(0)]), 8),
            std::string("XY12\0\0\0\0", 8));
  EXPECT_FALSE(w.setNewRevision(0, "123456789"));
  w.makeAllRecordsPlaceholders();
  for (int g = 0; g < kGroupCount; ++g)
    for (int k = 0; k < kRecordsPerGroup; ++k) EXPECT_TRUE(buf.view().record(g, k).isPlaceholder());
  EXPECT_EQ(buf.view().record(0, 2).lowRevision, "#FLSH13");
  EXPECT_EQ(buf.view().record(0, 0).vendor, "#");
}

TEST(PackageWriters, RecordFieldsArePaddedToTheirWidths) {
  PackageBuffer buf;
  auto w = buf.writer();
  ASSERT_TRUE(w.setRecord(1, 3, {"UFY!", "UFY~", "MERU", "DVD RW"}));
  const ConstraintRecord r = buf.view().record(1, 3);
  EXPECT_EQ(r.vendor, "MERU    ");
  EXPECT_EQ(r.product, "DVD RW          ");
  ASSERT_TRUE(w.setRecord(1, 4, {"", "", "", ""}));
  EXPECT_EQ(buf.view().record(1, 4).vendor, "");  // empty stays empty: no condition
  EXPECT_FALSE(w.setRecord(1, 4, {"12345678", "", "", ""}));
  EXPECT_FALSE(w.setRecord(1, 4, {"", "", "VENDOR123", ""}));
}

}  // namespace
}  // namespace tarvo
