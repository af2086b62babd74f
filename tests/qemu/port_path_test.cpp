// The direct port path's Linux side against a real kernel: the device manager
// over the guest's sysfs (QEMU's PIIX3 IDE function in legacy mode, a disk
// and an empty CD-ROM on the primary channel, a CD-ROM with a disc on the
// secondary) and ioperm port access on the channels it allows. Runs after
// the suites that use the drives through the kernel (file order): it takes
// the secondary CD-ROM away from the kernel and brings it back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "guest_machine.h"
#include "kernel_log.h"
#include "os/io_port_syscalls.h"
#include "ports/linux/dev_mgr.h"
#include "ports/linux/linux_port_access.h"

namespace tarvo::qemu {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIdeFunction = "0000:00:01.1";  // PIIX3 IDE on QEMU's pc machine
const fs::path kDiscCdromDevice = "/sys/bus/scsi/devices/1:0:0:0";
const fs::path kEmptyCdromDevice = "/sys/bus/scsi/devices/0:0:1:0";

bool waitFor(const fs::path& path, bool present) {
  for (int i = 0; i < 50; ++i) {
    if (fs::exists(path) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(GuestPortPath, SysfsShowsTheIdeFunctionItsChannelsAndTheDiskChannel) {
  TDevMgr devices("/sys");
  std::array<DeviceEntry, kDeviceEntries> entries;
  ASSERT_EQ(devices.EnumerateClassDevices(kIdeControllerClass, entries), 1);
  EXPECT_EQ(entries[0].instanceId, kIdeFunction);
  EXPECT_EQ(entries[0].hardwareIds, "PCI\\VEN_8086&DEV_7010");
  EXPECT_EQ(devices.EnumerateClassDevices(kScsiAdapterClass, entries), 0);

  const std::vector<SysfsAtaChannel> channels = devices.AtaChannels();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0].command, 0x1F0);
  EXPECT_EQ(channels[0].control, 0x3F6);
  EXPECT_TRUE(channels[0].carriesDisk) << "the hard disk is the primary master";
  EXPECT_EQ(channels[1].command, 0x170);
  EXPECT_EQ(channels[1].control, 0x376);
  EXPECT_FALSE(channels[1].carriesDisk);

  IoRangeList list;
  ASSERT_TRUE(devices.GetIoRanges(kIdeFunction, list));
  ASSERT_EQ(list.count, 1u);
  EXPECT_EQ(list.ranges[0].first, 0x170u);
  EXPECT_EQ(list.ranges[0].last, 0x177u);
  EXPECT_EQ(probeRanges(channels), (std::vector<PortRange>{{0x170, 8}, {0x376, 1}}));
}

TEST(GuestPortPath, KernelLetsGoOfTheFreeChannelsDriveAndGetsItBack) {
  const size_t logBefore = kernelLog().size();
  TDevMgr devices("/sys");
  ASSERT_TRUE(fs::exists(kDiscCdromDevice));
  ASSERT_TRUE(fs::exists(kEmptyCdromDevice));
  ASSERT_TRUE(devices.RemoveCdromDevices());
  EXPECT_TRUE(waitFor(kDiscCdromDevice, false)) << "the secondary master is let go";
  EXPECT_TRUE(fs::exists(kEmptyCdromDevice)) << "the CD-ROM beside the disk stays the kernel's";

  // The free channel's ports, with the kernel's driver still bound to it.
  LinuxPortAccess ports(realIoPortSyscalls(), probeRanges(devices.AtaChannels()));
  ASSERT_TRUE(ports.ready()) << ports.notReadyReason();
  ports.outByte(0x176, 0xA0);
  ports.outByte(0x177, 0x08);  // DEVICE RESET
  uint8_t status = 0x80;
  for (int i = 0; i < 1000 && (status & 0x80); ++i) status = ports.inByte(0x177);
  EXPECT_EQ(status & 0x80, 0);
  EXPECT_EQ(ports.inByte(0x174), 0x14);
  EXPECT_EQ(ports.inByte(0x175), 0xEB);
  // The disk's channel stays closed.
  EXPECT_EQ(ports.inByte(0x1F7), 0);
  EXPECT_EQ(ports.refused(), 1u);

  ASSERT_TRUE(devices.ReenumerateControllers());
  EXPECT_TRUE(waitFor(kDiscCdromDevice, true)) << "the rescan brings the drive back";
  EXPECT_TRUE(waitFor(kDiscCdromDevice / "block", true));
  // What the kernel said meanwhile: the drive let go and found again, no
  // complaint about the reset and its interrupt on the port it still owns.
  const std::vector<std::string> log = kernelLog();
  for (size_t i = logBefore; i < log.size(); ++i) {
    std::printf("kernel: %s\n", log[i].c_str());
    for (const char* complaint : {"nobody cared", "spurious", "exception", "timeout", "failed", "hard resetting"})
      EXPECT_EQ(log[i].find(complaint), std::string::npos) << log[i];
  }
}

}  // namespace
}  // namespace tarvo::qemu
