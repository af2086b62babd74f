// The ATA register engine for real against QEMU's IDE controller: DEVICE
// RESET and the signatures, the PACKET protocol in PIO, the sense after an
// error, the scan over the two legacy channels and a flash attempt that finds
// no flash mode, all through ioperm port access. Twice: first with the
// kernel's driver bound (the path takes the drives of the free channel away
// and gives them back), then with the driver unbound from the IDE function
// (every channel free, the disk's channel included). The machine is the one
// of guest_machine.h. Runs after port_path_test.cpp (file order).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kernel_log.h"
#include "os/io_port_syscalls.h"
#include "os/port_access.h"
#include "ports/ata_engine.h"
#include "ports/device_manager.h"
#include "ports/flash_window.h"
#include "ports/linux/dev_mgr.h"
#include "ports/linux/linux_port_access.h"
#include "ports/port_functions.h"
#include "ports/serial_driver.h"
#include "ports/serial_flash.h"

namespace tarvo::qemu {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIdeFunction = "0000:00:01.1";  // PIIX3 IDE on QEMU's pc machine
const fs::path kPiixDriver = "/sys/bus/pci/drivers/ata_piix";
const fs::path kDiscCdromDevice = "/sys/bus/scsi/devices/1:0:0:0";  // secondary master

// QEMU's CD-ROM: INQUIRY bytes 8..35 (vendor, product, revision).
constexpr const char* kQemuIdentity = "QEMU    QEMU DVD-ROM    2.5+";
constexpr uint32_t kQemuInquiryLength = 36;

// Sense of QEMU's CD-ROM: no disc (02/3A), an opcode it does not know (05/20).
constexpr uint8_t kNotReady = 0x02, kNoMedium = 0x3A;
constexpr uint8_t kIllegalRequest = 0x05, kInvalidOpcode = 0x20;

bool waitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 100; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

bool writeSysfs(const fs::path& file, const std::string& value) {
  std::ofstream out(file);
  out << value;
  out.flush();
  return bool(out);
}

size_t opticalBlockDevices() {
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator("/sys/class/block"))
    if (entry.path().filename().string().rfind("sr", 0) == 0 && fs::exists("/dev" / entry.path().filename())) ++n;
  return n;
}

// Prints what the kernel logged since `from` and fails on a complaint about
// the channels (an interrupt nobody handled, a reset or time-out of libata).
void expectQuietKernel(size_t from, const char* during) {
  const std::vector<std::string> log = kernelLog();
  for (size_t i = from; i < log.size(); ++i) {
    std::printf("kernel (%s): %s\n", during, log[i].c_str());
    for (const char* complaint : {"nobody cared", "spurious", "exception", "timeout", "failed", "hard resetting",
                                  "soft resetting"})
      EXPECT_EQ(log[i].find(complaint), std::string::npos) << during << ": " << log[i];
  }
}

// The kernel's interrupt accounting of one line: interrupts seen, and those
// that no handler claimed (the kernel disables a line once nearly all of
// 100000 go unclaimed: "nobody cared").
struct IrqCounts {
  uint64_t count = 0, unhandled = 0;
};
IrqCounts irqCounts(int irq) {
  IrqCounts c;
  std::ifstream in("/proc/irq/" + std::to_string(irq) + "/spurious");
  std::string key;
  uint64_t value = 0;
  while (in >> key >> value) {
    if (key == "count") c.count = value;
    if (key == "unhandled") c.unhandled = value;
    std::string rest;
    std::getline(in, rest);
  }
  return c;
}
void printIrqs(const char* when) {
  for (int irq : {14, 15}) {
    const IrqCounts c = irqCounts(irq);
    std::printf("guest: irq %d %s: count %llu, unhandled %llu\n", irq, when, (unsigned long long)c.count,
                (unsigned long long)c.unhandled);
  }
}

// The real ports with every access recorded, so that a test can say what
// reached the device.
class RecordingPorts final : public PortAccess {
 public:
  struct Write {
    uint16_t port;
    uint16_t value;
    bool word;
  };
  explicit RecordingPorts(PortAccess& real) : real_(real) {}
  bool ready() const override { return real_.ready(); }
  std::string notReadyReason() const override { return real_.notReadyReason(); }
  uint8_t inByte(uint16_t port) override { return real_.inByte(port); }
  uint16_t inWord(uint16_t port) override { return real_.inWord(port); }
  void outByte(uint16_t port, uint8_t value) override {
    writes.push_back({port, value, false});
    real_.outByte(port, value);
  }
  void outWord(uint16_t port, uint16_t value) override {
    writes.push_back({port, value, true});
    real_.outWord(port, value);
  }
  std::vector<Write> writes;

 private:
  PortAccess& real_;
};

// What went to a channel's registers: the commands written to +7, and the
// words written to the data register split into the command blocks that
// followed each PACKET and anything else.
struct ChannelTraffic {
  std::vector<uint8_t> commands;
  std::vector<PacketBlock> blocks;
  size_t otherDataWords = 0;
};

ChannelTraffic trafficOf(const std::vector<RecordingPorts::Write>& writes, uint16_t base) {
  ChannelTraffic t;
  size_t blockWords = 0;  // words of the current command block still to come
  for (const RecordingPorts::Write& w : writes) {
    if (!w.word && w.port == base + ata::kCommand) {
      t.commands.push_back(uint8_t(w.value));
      if (w.value == ata::kPacket) {
        t.blocks.emplace_back();
        blockWords = 6;
      }
    } else if (w.word && w.port == base + ata::kData) {
      if (blockWords > 0) {
        const size_t i = 2 * (6 - blockWords);
        t.blocks.back()[i] = uint8_t(w.value);
        t.blocks.back()[i + 1] = uint8_t(w.value >> 8);
        --blockWords;
      } else {
        ++t.otherDataWords;
      }
    }
  }
  return t;
}

// The port path as the program sets it up on this system: ioperm on the
// ranges sysfs allows as it stands, the sysfs device manager.
struct GuestPortPath {
  TDevMgr devices{"/sys"};
  LinuxPortAccess real{realIoPortSyscalls(), probeRanges(devices.AtaChannels())};
  RecordingPorts ports{real};
  ScopedPortAccess scopedPorts{ports};
  ScopedDeviceManager scopedDevices{devices};
};

// Engine checks on one ATAPI device, each on a fresh reset.
void checkSignatureAndInquiry(uint16_t port, uint8_t device) {
  ataEngine().timeout = 5.0f;
  ASSERT_TRUE(ResetAndCheck(port, device));
  EXPECT_EQ(PortReadByte(uint16_t(port + ata::kByteCountLow)), 0x14);
  EXPECT_EQ(PortReadByte(uint16_t(port + ata::kByteCountHigh)), 0xEB);

  ataEngine().timeout = 2.0f;
  std::vector<uint8_t> inquiry(kInquiryLength, 0xCC);
  PacketResult r;
  ASSERT_TRUE(PacketCommand(port, device, kInquiryBlock, r, kInquiryLength, inquiry.data(), uint16_t(kInquiryLength),
                            PacketDirection::DataIn));
  EXPECT_EQ(r.outcome, PacketOutcome::Completed);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.transferred, kQemuInquiryLength) << "QEMU delivers 36 bytes in PIO";
  EXPECT_EQ(r.command, kInquiryBlock);
  EXPECT_EQ(inquiry[0] & 0x1F, 0x05) << "peripheral type: CD/DVD";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&inquiry[8]), 28), kQemuIdentity);
  EXPECT_EQ(inquiry[kQemuInquiryLength], 0xCC) << "nothing stored beyond what was delivered";

  // A buffer smaller than the reply: the rest is read and dropped, and the
  // device is free for the next command.
  std::vector<uint8_t> small(9, 0xCC);
  ASSERT_TRUE(PacketCommand(port, device, kInquiryBlock, r, 8, small.data(), uint16_t(kInquiryLength),
                            PacketDirection::DataIn));
  EXPECT_EQ(r.transferred, 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&small[0]), 8), std::string(reinterpret_cast<const char*>(&inquiry[0]), 8));
  EXPECT_EQ(small[8], 0xCC);
  // The same reply read as a command with no data phase: all of it dropped.
  ASSERT_TRUE(PacketCommand(port, device, kInquiryBlock, r, kInquiryLength, inquiry.data(), uint16_t(kInquiryLength),
                            PacketDirection::NoData));
  EXPECT_EQ(r.transferred, 0u);

  char text[256] = {};
  ASSERT_TRUE(IdentifyDevice(port, device, text));
  EXPECT_STREQ(text, kQemuIdentity);
}

// TEST UNIT READY on the engine's selected drive, past the unit attention a
// reset leaves (06/29): completed with a disc, 02/3A without, and REQUEST
// SENSE then says the same on its own.
void checkTestUnitReady(uint16_t port, uint8_t device, bool disc) {
  ataEngine().port = port;
  ataEngine().device = device;
  ataEngine().timeout = 1.0f;
  PacketResult r;
  for (int i = 0; i < 3; ++i) {
    TestUnitReady();
    r = ataEngine().result;
    if (!(r.outcome == PacketOutcome::SenseRead && r.senseKey == 0x06)) break;
  }
  EXPECT_EQ(r.command, kTestUnitReadyBlock);
  EXPECT_FALSE(r.timedOut);
  if (disc) {
    EXPECT_EQ(r.outcome, PacketOutcome::Completed);
    EXPECT_EQ(r.transferred, 0u);
    return;
  }
  EXPECT_EQ(r.outcome, PacketOutcome::SenseRead);
  EXPECT_EQ(r.senseKey, kNotReady);
  EXPECT_EQ(r.asc, kNoMedium);

  uint8_t sense[kSenseLength] = {};
  ASSERT_TRUE(PacketCommand(port, device, kRequestSenseBlock, r, kSenseLength, sense, uint16_t(kSenseLength),
                            PacketDirection::DataIn));
  EXPECT_EQ(r.transferred, kSenseLength);
  EXPECT_EQ(sense[0] & 0x7F, 0x70) << "fixed-format sense";
  EXPECT_EQ(sense[2] & 0x0F, kNotReady);
  EXPECT_EQ(sense[12], kNoMedium);
}

// The vendor unlock on the engine's selected drive: QEMU does not know it and
// ends it with an error, whose sense the engine reads.
void checkUnlockRefused(uint16_t port, uint8_t device) {
  ataEngine().port = port;
  ataEngine().device = device;
  ataEngine().timeout = 1.0f;
  EXPECT_FALSE(UnlockFlash());
  const PacketResult& r = ataEngine().result;
  EXPECT_EQ(r.outcome, PacketOutcome::SenseRead);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.command, kUnlockFlashBlock);
  EXPECT_EQ(r.senseKey, kIllegalRequest);
  EXPECT_EQ(r.asc, kInvalidOpcode);
  EXPECT_EQ(r.ascq, 0);
}

// A device that is not an ATAPI device (a hard disk, 00h/00h) or not there
// (FFh/FFh, or a channel the path may not open: 0 everywhere) is refused.
void checkNoAtapiDevice(uint16_t port, uint8_t device) {
  ataEngine().timeout = 5.0f;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ResetAndCheck(port, device));
  char text[256] = {};
  EXPECT_FALSE(IdentifyDevice(port, device, text));
  EXPECT_STREQ(text, "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "refused without waiting out 5 s";
}

// FlashSelectedDrive on the drive at `index`: the drive never shows flash
// mode, the result is 3, and nothing but TEST UNIT READY, the unlock, REQUEST
// SENSE and the flash-mode request reached the channel: no data phase out, no
// window access, no "leaving" since flash mode was never entered.
void checkFlashFindsNoFlashMode(TSerialDriver& driver, RecordingPorts& ports, int index) {
  ASSERT_TRUE(driver.SelectDrive(index));
  const DriveRecord* record = driver.SelectedDrive();
  ASSERT_NE(record, nullptr);
  const uint16_t port = record->ioBase;
  const uint8_t device = record->lun == 1 ? ata::kDevice1 : ata::kDevice0;

  std::vector<uint8_t> image(4096, 0x5A);
  driver.SetImage(image.data(), int32_t(image.size()));
  std::vector<std::string> messages;
  driver.setMessageCallback([&](const std::string& text) { messages.push_back(text); });
  ports.writes.clear();
  EXPECT_FALSE(driver.FlashSelectedDrive(true));
  EXPECT_EQ(driver.result(), kSerialNoFlashMode);
  driver.setMessageCallback(nullptr);
  EXPECT_EQ(messages, (std::vector<std::string>{std::string(serial_text::kInitial),
                                                std::string(serial_text::kClearUnitAttention),
                                                std::string(serial_text::kUnlock), std::string(serial_text::kEnter)}));

  const ChannelTraffic t = trafficOf(ports.writes, port);
  EXPECT_EQ(t.otherDataWords, 0u) << "no data went out to the drive";
  for (uint8_t command : t.commands)
    EXPECT_TRUE(command == ata::kPacket || command == ata::kDeviceReset || command == flash_mode::kEnter)
        << "command " << int(command);
  EXPECT_EQ(std::count(t.commands.begin(), t.commands.end(), flash_mode::kEnter), 30);
  EXPECT_EQ(std::count(t.commands.begin(), t.commands.end(), flash_mode::kLeave), 0);
  std::set<uint8_t> opcodes;
  for (const PacketBlock& b : t.blocks) opcodes.insert(b[0]);
  EXPECT_EQ(opcodes, (std::set<uint8_t>{kTestUnitReadyBlock[0], kUnlockFlashBlock[0], kRequestSenseBlock[0]}));
  for (const RecordingPorts::Write& w : ports.writes)
    EXPECT_TRUE(w.port >= port && w.port <= port + 7) << "write to " << std::hex << w.port;
  // Only the selected device was addressed.
  for (const RecordingPorts::Write& w : ports.writes) {
    if (w.port == port + ata::kDeviceSelect) {
      EXPECT_EQ(w.value, device);
    }
  }

  // The drive still works.
  char text[256] = {};
  ASSERT_TRUE(IdentifyDevice(port, device, text));
  EXPECT_STREQ(text, kQemuIdentity);
}

// --- The kernel's driver bound: the path takes the free channel's drive ---

TEST(GuestRegisterEngine, DriverBoundScanFindsTheFreeChannelsDriveAndFlashFindsNoFlashMode) {
  ASSERT_TRUE(fs::exists(kPiixDriver / kIdeFunction)) << "ata_piix drives the IDE function";
  const size_t logBefore = kernelLog().size();
  printIrqs("before the scan, driver bound");
  const IrqCounts irqBefore = irqCounts(15);  // the secondary channel's line
  {
    GuestPortPath path;
    ASSERT_TRUE(path.real.ready()) << path.real.notReadyReason();
    ASSERT_TRUE(PortLibraryReady());
    TSerialDriver driver;
    driver.ScanDrives(true);
    EXPECT_TRUE(waitFor([] { return !fs::exists(kDiscCdromDevice); })) << "the kernel let go of the drive";

    // The disk's channel is closed to the path (it reads 0 like an empty
    // channel); the secondary's slave is absent; its master is listed.
    ASSERT_EQ(driver.count, 1);
    EXPECT_STREQ(driver.drives[0].idString, kQemuIdentity);
    EXPECT_STREQ(driver.drives[0].vendor, "QEMU    ");
    EXPECT_STREQ(driver.drives[0].product, "QEMU DVD-ROM    ");
    EXPECT_STREQ(driver.drives[0].revision, "2.5+");
    EXPECT_EQ(driver.drives[0].ioBase, kSecondaryChannel);
    EXPECT_EQ(driver.drives[0].lun, 0);
    EXPECT_EQ(driver.selected, 0);
    EXPECT_EQ(driver.ideControllerCount, 1);
    EXPECT_EQ(driver.scsiAdapterCount, 0);
    EXPECT_GT(path.real.refused(), 0u) << "the probe of 1F0h never reached the disk's channel";
    expectQuietKernel(logBefore, "scan with the driver bound");
    printIrqs("after the scan, driver bound");

    checkSignatureAndInquiry(kSecondaryChannel, ata::kDevice0);
    checkNoAtapiDevice(kSecondaryChannel, ata::kDevice1);
    checkNoAtapiDevice(kPrimaryChannel, ata::kDevice0);
    checkTestUnitReady(kSecondaryChannel, ata::kDevice0, true);
    checkUnlockRefused(kSecondaryChannel, ata::kDevice0);
    checkFlashFindsNoFlashMode(driver, path.ports, 0);
    printIrqs("after the flash attempt, driver bound");
    // The commands' interrupts reach the kernel's handler of the free
    // channel; a few go unclaimed, far from the storm that disables a line.
    EXPECT_LT(irqCounts(15).unhandled - irqBefore.unhandled, 100u);
    // The object's end gives the drive back to the kernel.
  }
  printIrqs("after the drive came back");
  EXPECT_TRUE(waitFor([] { return fs::exists(kDiscCdromDevice / "block"); })) << "the rescan brings the drive back";
  EXPECT_TRUE(waitFor([] { return opticalBlockDevices() == 2; })) << "both CD-ROMs are /dev/sr* again";
  expectQuietKernel(logBefore, "driver bound, after the drive came back");
}

// The program's own set-up (StartPortAccess: ioperm on the ranges sysfs
// allows, the sysfs device manager), the scan on this thread and the flash on
// a worker thread, which asks the kernel for its own port access.
TEST(GuestRegisterEngine, ProgramSetUpScansHereAndTheWorkerReachesTheDriveToo) {
  ASSERT_TRUE(StartPortAccess());
  ASSERT_TRUE(PortLibraryReady()) << PortAccessNotReadyReason();
  {
    TSerialDriver driver;
    driver.ScanDrives(true);
    ASSERT_EQ(driver.count, 1);
    EXPECT_EQ(driver.drives[0].ioBase, kSecondaryChannel);

    std::vector<uint8_t> image(4096, 0x5A);
    driver.SetImage(image.data(), int32_t(image.size()));
    std::thread worker([&] { driver.FlashSelectedDrive(true); });
    worker.join();
    EXPECT_EQ(driver.result(), kSerialNoFlashMode);
    // The worker's last command reached the drive: the unlock, refused with its sense.
    const PacketResult& r = ataEngine().result;
    EXPECT_EQ(r.command, kUnlockFlashBlock);
    EXPECT_EQ(r.outcome, PacketOutcome::SenseRead);
    EXPECT_EQ(r.senseKey, kIllegalRequest);
    EXPECT_EQ(r.asc, kInvalidOpcode);
    // The object's end gives the drive back and ends the port access.
  }
  EXPECT_FALSE(PortLibraryReady());
  EXPECT_TRUE(waitFor([] { return opticalBlockDevices() == 2; })) << "both CD-ROMs are /dev/sr* again";
}

// --- No driver on the IDE function: every channel is the path's ---

// Takes the IDE function from ata_piix; true when its drives are gone.
bool unbindIdeDriver() {
  return writeSysfs(kPiixDriver / "unbind", kIdeFunction) &&
         waitFor([] { return !fs::exists(kPiixDriver / kIdeFunction) && opticalBlockDevices() == 0; });
}
// Gives it back; true when `cdroms` optical drives are /dev/sr* again.
bool rebindIdeDriver(size_t cdroms) {
  writeSysfs(kPiixDriver / "bind", kIdeFunction);
  const bool back = waitFor([&] { return opticalBlockDevices() == cdroms; });
  std::printf("guest: ata_piix bound again, %s\n", back ? "the CD-ROMs are back" : "CD-ROMs NOT back");
  return back;
}

class GuestRegisterEngineNoDriver : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    logBefore_ = kernelLog().size();
    unbound_ = unbindIdeDriver();
  }
  static void TearDownTestSuite() {
    printIrqs("after the scans without a driver");
    rebindIdeDriver(2);
    expectQuietKernel(logBefore_, "driver bound again");
    printIrqs("after the driver came back");
  }
  void SetUp() override { ASSERT_TRUE(unbound_) << "ata_piix let go of the IDE function"; }

  static inline bool unbound_ = false;
  static inline size_t logBefore_ = 0;
};

TEST_F(GuestRegisterEngineNoDriver, SysfsOpensBothLegacyChannels) {
  TDevMgr devices("/sys");
  const std::vector<PortRange> ranges = probeRanges(devices.AtaChannels());
  EXPECT_EQ(ranges, (std::vector<PortRange>{{0x1F0, 8}, {0x3F6, 1}, {0x170, 8}, {0x376, 1}}));
}

TEST_F(GuestRegisterEngineNoDriver, ScanListsTheSlaveOfThePrimaryFirstAndLeavesTheDiskOut) {
  GuestPortPath path;
  ASSERT_TRUE(path.real.ready()) << path.real.notReadyReason();
  TSerialDriver driver;
  driver.ScanDrives(true);
  // 1F0h: B0h the empty CD-ROM, A0h the disk (not listed); 170h: B0h absent, A0h the CD-ROM with a disc.
  ASSERT_EQ(driver.count, 2);
  EXPECT_EQ(driver.drives[0].ioBase, kPrimaryChannel);
  EXPECT_EQ(driver.drives[0].lun, 1);
  EXPECT_STREQ(driver.drives[0].idString, kQemuIdentity);
  EXPECT_EQ(driver.drives[1].ioBase, kSecondaryChannel);
  EXPECT_EQ(driver.drives[1].lun, 0);
  EXPECT_STREQ(driver.drives[1].idString, kQemuIdentity);
  EXPECT_EQ(driver.DriveAt(2), nullptr);
  EXPECT_EQ(path.real.refused(), 0u);
  // Device select order of the resets: B0h before A0h on each channel, 1F0h first.
  std::vector<std::pair<uint16_t, uint8_t>> resets;
  uint8_t selected[2] = {};
  for (const RecordingPorts::Write& w : path.ports.writes) {
    const int channel = w.port >= 0x1F0 && w.port <= 0x1F7 ? 0 : 1;
    const uint16_t base = channel == 0 ? kPrimaryChannel : kSecondaryChannel;
    if (w.port == base + ata::kDeviceSelect) selected[channel] = uint8_t(w.value);
    if (w.port == base + ata::kCommand && w.value == ata::kDeviceReset) resets.emplace_back(base, selected[channel]);
  }
  EXPECT_EQ(resets, (std::vector<std::pair<uint16_t, uint8_t>>{{kPrimaryChannel, ata::kDevice1},
                                                               {kPrimaryChannel, ata::kDevice0},
                                                               {kSecondaryChannel, ata::kDevice1},
                                                               {kSecondaryChannel, ata::kDevice0}}));
  expectQuietKernel(logBefore_, "scan without a driver");
}

TEST_F(GuestRegisterEngineNoDriver, TheHardDiskAndTheAbsentSlaveShowNoAtapiSignature) {
  GuestPortPath path;
  ataEngine().timeout = 5.0f;
  EXPECT_FALSE(ResetAndCheck(kPrimaryChannel, ata::kDevice0));
  EXPECT_EQ(PortReadByte(kPrimaryChannel + ata::kByteCountLow), 0x00) << "a hard disk's signature";
  EXPECT_EQ(PortReadByte(kPrimaryChannel + ata::kByteCountHigh), 0x00);
  checkNoAtapiDevice(kPrimaryChannel, ata::kDevice0);
  checkNoAtapiDevice(kSecondaryChannel, ata::kDevice1);
}

TEST_F(GuestRegisterEngineNoDriver, PacketCommandsOnBothCdroms) {
  GuestPortPath path;
  for (auto [port, device] : {std::pair{kPrimaryChannel, ata::kDevice1}, std::pair{kSecondaryChannel, ata::kDevice0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << port << "/" << int(device));
    checkSignatureAndInquiry(port, device);
    checkUnlockRefused(port, device);
  }
}

TEST_F(GuestRegisterEngineNoDriver, TestUnitReadyGivesNoMediumOnlyOnTheEmptyDrive) {
  GuestPortPath path;
  checkTestUnitReady(kPrimaryChannel, ata::kDevice1, false);
  checkTestUnitReady(kSecondaryChannel, ata::kDevice0, true);
}

TEST_F(GuestRegisterEngineNoDriver, FlashOnEachCdromFindsNoFlashModeAndWritesNothing) {
  GuestPortPath path;
  TSerialDriver driver;
  driver.ScanDrives(false);
  ASSERT_EQ(driver.count, 2);
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    checkFlashFindsNoFlashMode(driver, path.ports, index);
  }
  expectQuietKernel(logBefore_, "flash attempts without a driver");
}

// --- A machine whose secondary channel has no device (run-guest.sh
// --empty-secondary; the guest's test program is started for this suite only) ---

bool emptySecondaryMachine() {
  std::ifstream in("/proc/cmdline");
  std::string line;
  std::getline(in, line);
  return line.find("tarvo.machine=empty-secondary") != std::string::npos;
}

// The empty channel: every register reads 00h, DEVICE RESET finds no
// signature at once, and neither position is listed.
void checkEmptySecondary() {
  for (uint16_t reg = ata::kError; reg <= ata::kStatus; ++reg) {
    if (reg == ata::kDeviceSelect) continue;
    EXPECT_EQ(PortReadByte(uint16_t(kSecondaryChannel + reg)), 0x00) << "register +" << reg;
  }
  checkNoAtapiDevice(kSecondaryChannel, ata::kDevice1);
  checkNoAtapiDevice(kSecondaryChannel, ata::kDevice0);
}

class GuestEmptyChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!emptySecondaryMachine()) GTEST_SKIP() << "runs on the machine with an empty secondary channel";
  }
};

TEST_F(GuestEmptyChannel, DriverBoundTheScanFindsNothingOnTheFreeButEmptyChannel) {
  const size_t logBefore = kernelLog().size();
  GuestPortPath path;
  ASSERT_TRUE(path.real.ready()) << path.real.notReadyReason();
  EXPECT_EQ(path.real.ranges(), (std::vector<PortRange>{{0x170, 8}, {0x376, 1}}));
  {
    TSerialDriver driver;
    driver.ScanDrives(true);
    EXPECT_EQ(driver.count, 0) << "the disk's channel is closed, the other one empty";
    EXPECT_EQ(driver.SelectedDrive(), nullptr);
  }
  checkEmptySecondary();
  EXPECT_EQ(opticalBlockDevices(), 1u) << "the CD-ROM beside the disk stays the kernel's";
  expectQuietKernel(logBefore, "scan of an empty channel, driver bound");
}

TEST_F(GuestEmptyChannel, WithoutADriverOnlyThePrimarySlaveIsListed) {
  const size_t logBefore = kernelLog().size();
  ASSERT_TRUE(unbindIdeDriver());
  {
    GuestPortPath path;
    ASSERT_TRUE(path.real.ready()) << path.real.notReadyReason();
    TSerialDriver driver;
    driver.ScanDrives(false);
    ASSERT_EQ(driver.count, 1);
    EXPECT_EQ(driver.drives[0].ioBase, kPrimaryChannel);
    EXPECT_EQ(driver.drives[0].lun, 1);
    EXPECT_STREQ(driver.drives[0].idString, kQemuIdentity);
    checkEmptySecondary();
    expectQuietKernel(logBefore, "scan of an empty channel, no driver");
  }
  EXPECT_TRUE(rebindIdeDriver(1));
}

}  // namespace
}  // namespace tarvo::qemu
