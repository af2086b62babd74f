// The kernel calls behind port access on Linux: the I/O permission bitmap of
// the calling thread (ioperm; never iopl, which would open every port and the
// interrupt flag), the port instructions, and the process's effective
// capabilities. Tests put a fake in their place.
#pragma once
#include <cstdint>
#include <optional>

namespace tarvo {

class IoPortSyscalls {
 public:
  virtual ~IoPortSyscalls() = default;
  // Grants (or with turnOn false, revokes) the calling thread ports
  // first .. first + count - 1; 0 or the errno value.
  virtual int ioperm(uint16_t first, uint16_t count, bool turnOn) = 0;
  virtual uint8_t inb(uint16_t port) = 0;
  virtual uint16_t inw(uint16_t port) = 0;
  virtual void outb(uint16_t port, uint8_t value) = 0;
  virtual void outw(uint16_t port, uint16_t value) = 0;
  // The effective capability set of the process, nothing when unreadable.
  virtual std::optional<uint64_t> effectiveCapabilities() = 0;
};

// The real kernel (Linux on x86 only; elsewhere every ioperm fails with ENOSYS).
IoPortSyscalls& realIoPortSyscalls();

}  // namespace tarvo
