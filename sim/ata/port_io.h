// Byte and word access to I/O ports by absolute port number: the shape of the
// program's port-access seam, so that it can sit on the simulated channels.
#pragma once
#include <cstdint>

namespace tarvo::sim {

class PortIo {
 public:
  virtual ~PortIo() = default;
  virtual uint8_t inb(uint16_t port) = 0;
  virtual void outb(uint16_t port, uint8_t value) = 0;
  virtual uint16_t inw(uint16_t port) = 0;
  virtual void outw(uint16_t port, uint16_t value) = 0;
};

}  // namespace tarvo::sim
