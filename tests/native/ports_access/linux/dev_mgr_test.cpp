// The device manager over a small sysfs tree.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "ports/linux/dev_mgr.h"
#include "native/ports_access/linux/sysfs_tree.h"

namespace tarvo {
namespace {

using test::SysfsTree;
constexpr uint64_t kIo = SysfsTree::kIo;

// A legacy-mode PIIX function as QEMU's guest shows it: the two legacy
// channels (with their control ports) and the 16-port bus-master block.
const std::vector<SysfsTree::Resource> kLegacyIde = {
    {0x1F0, 0x1F7, kIo}, {0x3F6, 0x3F6, kIo}, {0x170, 0x177, kIo}, {0x376, 0x376, kIo}, {0xC000, 0xC00F, kIo}};
// A native-mode add-on card: command blocks D000h and D800h, control blocks
// D400h and DC00h, bus master E000h.
const std::vector<SysfsTree::Resource> kNativeCard = {{0xD000, 0xD007, kIo}, {0xD400, 0xD403, kIo},
                                                      {0xD800, 0xD807, kIo}, {0xDC00, 0xDC03, kIo},
                                                      {0xE000, 0xE00F, kIo}, {0xF0000000, 0xF00003FF, SysfsTree::kMem}};

std::vector<std::string> ids(TDevMgr& m, const char* classId) {
  std::array<DeviceEntry, kDeviceEntries> entries;
  const int n = m.EnumerateClassDevices(classId, entries);
  std::vector<std::string> result;
  for (int i = 0; i < n; ++i) result.push_back(entries[size_t(i)].instanceId);
  return result;
}

std::vector<uint64_t> firstPorts(TDevMgr& m, const std::string& id, bool* found = nullptr) {
  IoRangeList list;
  const bool ok = m.GetIoRanges(id, list);
  if (found) *found = ok;
  std::vector<uint64_t> firsts;
  for (uint32_t i = 0; i < list.count; ++i) {
    EXPECT_EQ(list.ranges[i].last - list.ranges[i].first, 7u);
    firsts.push_back(list.ranges[i].first);
  }
  return firsts;
}

TEST(SysfsDevMgr, ClassesAreThePciStorageSubclassesInAddressOrder) {
  SysfsTree t;
  t.addPci("0000:00:1f.2", 0x010601, {});       // AHCI: neither class
  t.addPci("0000:00:01.1", 0x010180, kLegacyIde);
  t.addPci("0000:02:00.0", 0x018085, kNativeCard);  // add-on ATA card, "other mass storage"
  t.addPci("0000:01:00.0", 0x010000, {});       // SCSI
  t.addPci("0000:03:00.0", 0x010400, {});       // RAID
  t.addPci("0000:00:03.0", 0x020000, {{0xC040, 0xC047, kIo}});  // a network card with an 8-port range
  t.addPci("0000:00:05.0", 0x01018a, kNativeCard);
  TDevMgr m(t.root());
  EXPECT_EQ(ids(m, kIdeControllerClass), (std::vector<std::string>{"0000:00:01.1", "0000:00:05.0"}));
  EXPECT_EQ(ids(m, kScsiAdapterClass), (std::vector<std::string>{"0000:01:00.0", "0000:02:00.0", "0000:03:00.0"}));
  EXPECT_TRUE(ids(m, kCdromInterfaceClass).empty());
  EXPECT_TRUE(ids(m, "{00000000-0000-0000-0000-000000000000}").empty());

  std::array<DeviceEntry, kDeviceEntries> entries;
  ASSERT_EQ(m.EnumerateClassDevices(kIdeControllerClass, entries), 2);
  EXPECT_EQ(entries[0].hardwareIds, "PCI\\VEN_8086&DEV_7010");
  EXPECT_FALSE(entries[0].description.empty());
}

TEST(SysfsDevMgr, MoreControllersThanTheTableHoldsFillIt) {
  SysfsTree t;
  for (int i = 0; i < 20; ++i) {
    char address[16];
    std::snprintf(address, sizeof address, "0000:%02x:00.0", i);
    t.addPci(address, 0x010180, {});
  }
  TDevMgr m(t.root());
  EXPECT_EQ(ids(m, kIdeControllerClass).size(), 16u);
}

TEST(SysfsDevMgr, IoRangesAreTheCommandBlocksOfChannelsWithoutADisk) {
  SysfsTree t;
  t.addPci("0000:00:01.1", 0x010180, kLegacyIde);
  t.addPci("0000:00:05.0", 0x01018a, {{0xD000, 0xD007, kIo}, {0xD400, 0xD403, kIo}});
  t.addPci("0000:02:00.0", 0x018085, kNativeCard);
  t.addPort("0000:02:00.0", 3, 2, {0, 5});  // channel D000h: a disk and an optical drive
  t.addPort("0000:02:00.0", 4, 3, {5});     // channel D800h: an optical drive
  t.addPci("0000:03:00.0", 0x010000, {{0xA000, 0xA0FF, kIo}});
  TDevMgr m(t.root());
  bool found = false;
  EXPECT_EQ(firstPorts(m, "0000:00:01.1", &found), (std::vector<uint64_t>{0x1F0, 0x170}));
  EXPECT_TRUE(found);
  // The pair D000h..D007h and D400h..D403h yields the command block only.
  EXPECT_EQ(firstPorts(m, "0000:00:05.0"), std::vector<uint64_t>{0xD000});
  EXPECT_EQ(firstPorts(m, "0000:02:00.0"), std::vector<uint64_t>{0xD800});
  EXPECT_TRUE(firstPorts(m, "0000:03:00.0", &found).empty());
  EXPECT_FALSE(found);
  EXPECT_TRUE(firstPorts(m, "0000:09:00.0", &found).empty());
  EXPECT_FALSE(found);

  const std::vector<SysfsAtaChannel> channels = m.AtaChannels();
  ASSERT_EQ(channels.size(), 5u);
  EXPECT_EQ(channels[0].command, 0x1F0);
  EXPECT_EQ(channels[0].control, 0x3F6);
  EXPECT_EQ(channels[1].control, 0x376);
  EXPECT_EQ(channels[2].control, 0xD402);
  EXPECT_EQ(channels[3].command, 0xD000);
  EXPECT_TRUE(channels[3].carriesDisk);
  EXPECT_FALSE(channels[4].carriesDisk);
  EXPECT_EQ(channels[4].control, 0xDC02);
}

TEST(SysfsDevMgr, RemovesAndBringsBackOnlyOpticalDrivesOfChannelsWithoutADisk) {
  SysfsTree t;
  t.addPci("0000:00:01.1", 0x010180, kLegacyIde);
  t.addPort("0000:00:01.1", 1, 0, {0, 5});  // 1F0h: a disk (in use) and a DVD drive
  t.addPort("0000:00:01.1", 2, 1, {5, 5});  // 170h: two DVD drives
  t.addPci("0000:02:00.0", 0x018085, kNativeCard);
  t.addPort("0000:02:00.0", 3, 2, {5});
  t.addPort("0000:02:00.0", 4, 3, {});
  TDevMgr m(t.root());

  EXPECT_TRUE(m.RemoveCdromDevices());
  EXPECT_EQ(SysfsTree::read(t.device("0000:00:01.1", 2, 1, 0) / "delete"), "1");
  EXPECT_EQ(SysfsTree::read(t.device("0000:00:01.1", 2, 1, 1) / "delete"), "1");
  EXPECT_EQ(SysfsTree::read(t.device("0000:02:00.0", 3, 2, 0) / "delete"), "1");
  // The disk's channel is left alone, its optical drive too.
  EXPECT_EQ(SysfsTree::read(t.device("0000:00:01.1", 1, 0, 0) / "delete"), "");
  EXPECT_EQ(SysfsTree::read(t.device("0000:00:01.1", 1, 0, 1) / "delete"), "");

  EXPECT_TRUE(m.ReenumerateControllers());
  EXPECT_EQ(SysfsTree::read(t.scan("0000:00:01.1", 2, 1)), "- - -");
  EXPECT_EQ(SysfsTree::read(t.scan("0000:02:00.0", 3, 2)), "- - -");
  // Hosts it took nothing from: the empty channel and the disk's.
  EXPECT_EQ(SysfsTree::read(t.scan("0000:02:00.0", 4, 3)), "");
  EXPECT_EQ(SysfsTree::read(t.scan("0000:00:01.1", 1, 0)), "");
}

TEST(SysfsDevMgr, FailingControllerRescanLeavesTheAdaptersAlone) {
  SysfsTree t;
  t.addPci("0000:00:01.1", 0x010180, kLegacyIde);
  t.addPort("0000:00:01.1", 1, 0, {5});
  t.addPort("0000:00:01.1", 2, 1, {5});
  t.addPci("0000:02:00.0", 0x018085, kNativeCard);
  t.addPort("0000:02:00.0", 3, 2, {5});
  TDevMgr m(t.root());
  ASSERT_TRUE(m.RemoveCdromDevices());
  // The primary channel's host cannot take the request.
  std::filesystem::remove(t.scan("0000:00:01.1", 1, 0));
  std::filesystem::create_directory(t.scan("0000:00:01.1", 1, 0));
  EXPECT_FALSE(m.ReenumerateControllers());
  EXPECT_EQ(SysfsTree::read(t.scan("0000:00:01.1", 2, 1)), "- - -");  // the controller's other channel still asked
  EXPECT_EQ(SysfsTree::read(t.scan("0000:02:00.0", 3, 2)), "");
}

TEST(SysfsDevMgr, NothingTakenMeansNothingRescanned) {
  SysfsTree t;
  t.addPci("0000:00:01.1", 0x010180, kLegacyIde);
  t.addPort("0000:00:01.1", 1, 0, {5});
  t.addPort("0000:00:01.1", 2, 1, {});
  TDevMgr m(t.root());
  EXPECT_TRUE(m.ReenumerateControllers());
  EXPECT_EQ(SysfsTree::read(t.scan("0000:00:01.1", 1, 0)), "");
  EXPECT_EQ(SysfsTree::read(t.scan("0000:00:01.1", 2, 1)), "");
}

TEST(SysfsDevMgr, NoTreeMeansNothingFoundAndNothingDone) {
  TDevMgr m("/nonexistent-sysfs-root");
  EXPECT_TRUE(ids(m, kIdeControllerClass).empty());
  EXPECT_TRUE(m.AtaChannels().empty());
  EXPECT_TRUE(m.RemoveCdromDevices());  // nothing to remove
  EXPECT_TRUE(m.ReenumerateControllers());
}

}  // namespace
}  // namespace tarvo
