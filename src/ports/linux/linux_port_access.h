// The Linux side of the port-access seam: the kernel's I/O permission bitmap
// opened for exactly the port ranges of the ATA channels the path may probe
// (the 8-port command blocks and their control ports), range by range, in
// each thread at its first access there: the permission belongs to the
// thread (the window thread that scans and the worker that flashes ask each
// for their own). Needs CAP_SYS_RAWIO; without it the object is not ready and
// says why in one line. An access outside the ranges reaches nothing and
// reads 0.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "os/port_access.h"
#include "ports/linux/dev_mgr.h"

namespace tarvo {

class IoPortSyscalls;

struct PortRange {
  uint16_t first = 0;
  uint16_t count = 0;
  bool operator==(const PortRange&) const = default;
};

class LinuxPortAccess final : public PortAccess {
 public:
  // `ranges` are the only ports ever opened; the first is opened in the
  // constructing thread at once, as the check that access works.
  LinuxPortAccess(IoPortSyscalls& calls, std::vector<PortRange> ranges);
  ~LinuxPortAccess() override;
  LinuxPortAccess(const LinuxPortAccess&) = delete;
  LinuxPortAccess& operator=(const LinuxPortAccess&) = delete;

  bool ready() const override { return ready_; }
  std::string notReadyReason() const override { return reason_; }
  uint8_t inByte(uint16_t port) override;
  uint16_t inWord(uint16_t port) override;
  void outByte(uint16_t port, uint8_t value) override;
  void outWord(uint16_t port, uint16_t value) override;

  const std::vector<PortRange>& ranges() const { return ranges_; }
  // Accesses that were refused (outside the ranges, or the kernel said no).
  uint64_t refused() const { return refused_; }

 private:
  // Opens the range holding `port` for the calling thread if needed; false
  // when the port may not be touched.
  bool open(uint16_t port);

  IoPortSyscalls& calls_;
  std::vector<PortRange> ranges_;
  uint64_t id_;  // tells this object's per-thread grants from an earlier one's
  bool ready_ = false;
  std::string reason_;
  std::atomic<uint64_t> refused_{0};
};

// The ranges the path may open: the legacy channels (1F0h with 3F6h, 170h
// with 376h) and every channel that sysfs lists, each as its command block and
// its control port, leaving out every channel that carries a disk.
std::vector<PortRange> probeRanges(const std::vector<SysfsAtaChannel>& channels);

}  // namespace tarvo
