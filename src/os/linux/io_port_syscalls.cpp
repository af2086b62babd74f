// Port access on Linux: ioperm and the port instructions of <sys/io.h>.
#include "os/io_port_syscalls.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "os/linux/capabilities.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define TARVO_HAVE_PORT_IO 1
#else
#define TARVO_HAVE_PORT_IO 0
#endif

namespace tarvo {

namespace {

class LinuxIoPortSyscalls final : public IoPortSyscalls {
 public:
  int ioperm(uint16_t first, uint16_t count, bool turnOn) override {
#if TARVO_HAVE_PORT_IO
    return ::ioperm(first, count, turnOn ? 1 : 0) == 0 ? 0 : errno;
#else
    (void)first, (void)count, (void)turnOn;
    return ENOSYS;
#endif
  }
#if TARVO_HAVE_PORT_IO
  uint8_t inb(uint16_t port) override { return ::inb(port); }
  uint16_t inw(uint16_t port) override { return ::inw(port); }
  void outb(uint16_t port, uint8_t value) override { ::outb(value, port); }
  void outw(uint16_t port, uint16_t value) override { ::outw(value, port); }
#else
  uint8_t inb(uint16_t) override { return 0; }
  uint16_t inw(uint16_t) override { return 0; }
  void outb(uint16_t, uint8_t) override {}
  void outw(uint16_t, uint16_t) override {}
#endif
  std::optional<uint64_t> effectiveCapabilities() override {
    std::ifstream in("/proc/self/status");
    std::stringstream text;
    text << in.rdbuf();
    return parseEffectiveCapabilities(text.str());
  }
};

}  // namespace

IoPortSyscalls& realIoPortSyscalls() {
  static LinuxIoPortSyscalls calls;
  return calls;
}

}  // namespace tarvo
