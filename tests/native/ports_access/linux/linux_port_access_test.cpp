// Port access on Linux over a fake of the kernel calls: the capability, the
// ranges opened per thread, and which channels may be touched at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/io_port_syscalls.h"
#include "ports/linux/linux_port_access.h"

namespace tarvo {
namespace {

constexpr uint64_t kRawio = uint64_t(1) << 17;

class FakeIoPorts final : public IoPortSyscalls {
 public:
  struct Grant {
    std::thread::id thread;
    uint16_t first, count;
    bool on;
  };
  std::optional<uint64_t> caps = kRawio;
  int iopermError = 0;
  std::vector<Grant> grants;
  std::vector<std::string> io;

  int ioperm(uint16_t first, uint16_t count, bool turnOn) override {
    std::lock_guard lock(mutex_);
    grants.push_back({std::this_thread::get_id(), first, count, turnOn});
    return iopermError;
  }
  uint8_t inb(uint16_t port) override { return uint8_t(log("inb", port)); }
  uint16_t inw(uint16_t port) override { return uint16_t(log("inw", port)); }
  void outb(uint16_t port, uint8_t) override { log("outb", port); }
  void outw(uint16_t port, uint16_t) override { log("outw", port); }
  std::optional<uint64_t> effectiveCapabilities() override { return caps; }

 private:
  int log(const char* what, uint16_t port) {
    std::lock_guard lock(mutex_);
    char text[32];
    std::snprintf(text, sizeof text, "%s %x", what, port);
    io.push_back(text);
    return 0x50;
  }
  std::mutex mutex_;
};

const std::vector<PortRange> kLegacy = {{0x1F0, 8}, {0x3F6, 1}, {0x170, 8}, {0x376, 1}};

TEST(LinuxPortAccess, WithoutTheCapabilityNothingIsAskedAndTheReasonFitsOneLine) {
  FakeIoPorts calls;
  calls.caps = uint64_t(0x3FFFFFFFFF) & ~kRawio;  // everything else
  LinuxPortAccess access(calls, kLegacy);
  EXPECT_FALSE(access.ready());
  EXPECT_TRUE(calls.grants.empty());
  const std::string reason = access.notReadyReason();
  EXPECT_NE(reason.find("CAP_SYS_RAWIO"), std::string::npos) << reason;
  EXPECT_NE(reason.find("sudo"), std::string::npos) << reason;
  EXPECT_EQ(reason.find('\n'), std::string::npos);
  EXPECT_EQ(access.inByte(0x1F7), 0);
  access.outByte(0x1F6, 0xA0);
  EXPECT_TRUE(calls.io.empty());
}

TEST(LinuxPortAccess, KernelRefusalIsNotReadyWithItsError) {
  FakeIoPorts calls;
  calls.iopermError = EPERM;  // a locked-down kernel refuses even with the capability
  LinuxPortAccess access(calls, kLegacy);
  EXPECT_FALSE(access.ready());
  EXPECT_NE(access.notReadyReason().find("ioperm"), std::string::npos);
  EXPECT_EQ(access.inWord(0x1F0), 0);
  EXPECT_TRUE(calls.io.empty());
}

TEST(LinuxPortAccess, OpensEachRangeOncePerThreadAndNothingElse) {
  FakeIoPorts calls;
  {
    LinuxPortAccess access(calls, kLegacy);
    ASSERT_TRUE(access.ready());
    ASSERT_EQ(calls.grants.size(), 1u);  // the first range, as the check
    EXPECT_EQ(access.inByte(0x1F7), 0x50);
    access.outByte(0x1F6, 0xB0);
    access.outWord(0x1F0, 0x1234);
    EXPECT_EQ(calls.grants.size(), 1u);
    access.outByte(0x3F6, 0x02);  // the control port: its own one-port range
    access.inByte(0x3F6);
    ASSERT_EQ(calls.grants.size(), 2u);
    EXPECT_EQ(calls.grants[1].first, 0x3F6);
    EXPECT_EQ(calls.grants[1].count, 1);

    // Outside every range: the CMOS port, the next channel's neighbour, the
    // floppy's register beside 3F6h, a word running past the block.
    for (uint16_t port : {0x71, 0x1F8, 0x3F7}) EXPECT_EQ(access.inByte(port), 0) << port;
    EXPECT_EQ(access.inWord(0x1F7), 0);
    EXPECT_EQ(access.refused(), 4u);

    // Another thread opens what it uses for itself.
    std::thread worker([&] {
      access.inByte(0x177);
      access.inByte(0x1F7);
      access.inByte(0x1F7);
    });
    const std::thread::id workerId = worker.get_id();
    worker.join();
    ASSERT_EQ(calls.grants.size(), 4u);
    EXPECT_EQ(calls.grants[2].thread, workerId);
    EXPECT_EQ(calls.grants[2].first, 0x170);
    EXPECT_EQ(calls.grants[3].thread, workerId);
    EXPECT_EQ(calls.grants[3].first, 0x1F0);
    EXPECT_EQ(calls.io.size(), 8u);  // five here, three there: no refused access reached a port
  }
  // The constructing thread gives its ranges back at the end; nobody ever
  // opened more than one channel block or control port at once.
  ASSERT_EQ(calls.grants.size(), 6u);
  EXPECT_FALSE(calls.grants[4].on);
  EXPECT_FALSE(calls.grants[5].on);
  for (const auto& g : calls.grants) EXPECT_TRUE(g.count == 8 || g.count == 1);
}

TEST(LinuxPortAccess, ANewObjectDoesNotInheritTheGrantsOfAnEarlierOne) {
  FakeIoPorts calls;
  { LinuxPortAccess first(calls, kLegacy); }
  calls.grants.clear();
  LinuxPortAccess second(calls, {{0x170, 8}, {0x1F0, 8}});
  second.inByte(0x1F7);
  ASSERT_EQ(calls.grants.size(), 2u);
  EXPECT_EQ(calls.grants[1].first, 0x1F0);
}

struct RangesCase {
  const char* name;
  std::vector<SysfsAtaChannel> channels;
  std::vector<PortRange> expected;
};

TEST(LinuxPortAccess, ProbeRangesLeaveOutEveryChannelWithADisk) {
  const std::vector<RangesCase> cases = {
      {"no sysfs knowledge: the legacy channels", {}, kLegacy},
      {"legacy-mode controller, disk on the primary",
       {{"0000:00:01.1", 0x1F0, uint16_t(0x3F6), "ata1", true}, {"0000:00:01.1", 0x170, uint16_t(0x376), "ata2", false}},
       {{0x170, 8}, {0x376, 1}}},
      {"a native channel and one with a disk",
       {{"0000:02:00.0", 0xD000, uint16_t(0xD402), "ata3", false}, {"0000:02:00.0", 0xD800, uint16_t(0xDC02), "ata4", true}},
       {{0x1F0, 8}, {0x3F6, 1}, {0x170, 8}, {0x376, 1}, {0xD000, 8}, {0xD402, 1}}},
      {"both legacy channels with disks", 
       {{"0000:00:01.1", 0x1F0, uint16_t(0x3F6), "ata1", true}, {"0000:00:01.1", 0x170, uint16_t(0x376), "ata2", true}},
       {}},
  };
  for (const RangesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(probeRanges(c.channels), c.expected);
  }
  FakeIoPorts calls;
  LinuxPortAccess none(calls, {});
  EXPECT_FALSE(none.ready());
  EXPECT_NE(none.notReadyReason().find("disk"), std::string::npos);
}

}  // namespace
}  // namespace tarvo
