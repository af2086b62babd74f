#include "ports/linux/linux_port_access.h"

#include <atomic>
#include <cstring>

#include "os/io_port_syscalls.h"

namespace tarvo {

namespace {

// CAP_SYS_RAWIO (linux/capability.h): ioperm needs it.
constexpr int kCapSysRawio = 17;

std::atomic<uint64_t> nextId{1};

// The ranges the calling thread has opened, for the object `owner`.
struct ThreadGrants {
  uint64_t owner = 0;
  std::vector<bool> open;
};
thread_local ThreadGrants grants;

constexpr const char* kHowToRun =
    "run it as root (sudo) or give it the capability (setcap cap_sys_rawio+ep)";

}  // namespace

LinuxPortAccess::LinuxPortAccess(IoPortSyscalls& calls, std::vector<PortRange> ranges)
    : calls_(calls), ranges_(std::move(ranges)), id_(nextId++) {
  const std::optional<uint64_t> caps = calls_.effectiveCapabilities();
  if (!caps || ((*caps >> kCapSysRawio) & 1u) == 0) {
    reason_ = std::string("direct port access needs CAP_SYS_RAWIO: ") + kHowToRun;
    return;
  }
  if (ranges_.empty()) {
    reason_ = "direct port access: no ATA channel may be probed (each one carries a disk in use)";
    return;
  }
  const int error = calls_.ioperm(ranges_[0].first, ranges_[0].count, true);
  if (error != 0) {
    reason_ = std::string("direct port access refused by the kernel (ioperm: ") + std::strerror(error) +
              "): " + kHowToRun + ", with the kernel not locked down";
    return;
  }
  grants = ThreadGrants{id_, std::vector<bool>(ranges_.size(), false)};
  grants.open[0] = true;
  ready_ = true;
}

LinuxPortAccess::~LinuxPortAccess() {
  // Other threads' grants end with those threads; this thread gives its own back.
  if (grants.owner != id_) return;
  for (size_t i = 0; i < ranges_.size(); ++i)
    if (grants.open[i]) calls_.ioperm(ranges_[i].first, ranges_[i].count, false);
  grants = ThreadGrants{};
}

bool LinuxPortAccess::open(uint16_t port) {
  if (!ready_) return false;
  for (size_t i = 0; i < ranges_.size(); ++i) {
    const PortRange& r = ranges_[i];
    if (port < r.first || port - r.first >= r.count) continue;
    if (grants.owner != id_) grants = ThreadGrants{id_, std::vector<bool>(ranges_.size(), false)};
    if (!grants.open[i]) {
      if (calls_.ioperm(r.first, r.count, true) != 0) break;
      grants.open[i] = true;
    }
    return true;
  }
  ++refused_;
  return false;
}

std::vector<PortRange> probeRanges(const std::vector<SysfsAtaChannel>& channels) {
  struct Channel {
    uint16_t command;
    std::optional<uint16_t> control;
    bool carriesDisk;
  };
  // The legacy channels (ISA compatibility ports), which the scan always probes.
  std::vector<Channel> all = {{0x1F0, uint16_t(0x3F6), false}, {0x170, uint16_t(0x376), false}};
  for (const SysfsAtaChannel& c : channels) {
    bool known = false;
    for (Channel& a : all) {
      if (a.command != c.command) continue;
      known = true;
      a.carriesDisk = a.carriesDisk || c.carriesDisk;
      if (c.control) a.control = c.control;
    }
    if (!known) all.push_back({c.command, c.control, c.carriesDisk});
  }
  std::vector<PortRange> ranges;
  for (const Channel& a : all) {
    if (a.carriesDisk) continue;
    ranges.push_back({a.command, 8});
    if (a.control) ranges.push_back({*a.control, 1});
  }
  return ranges;
}

uint8_t LinuxPortAccess::inByte(uint16_t port) { return open(port) ? calls_.inb(port) : 0; }
uint16_t LinuxPortAccess::inWord(uint16_t port) { return open(port) && open(uint16_t(port + 1)) ? calls_.inw(port) : 0; }
void LinuxPortAccess::outByte(uint16_t port, uint8_t value) {
  if (open(port)) calls_.outb(port, value);
}
void LinuxPortAccess::outWord(uint16_t port, uint16_t value) {
  if (open(port) && open(uint16_t(port + 1))) calls_.outw(port, value);
}

}  // namespace tarvo
