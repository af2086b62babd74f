// The program's port-access seam on a simulated port space: what the direct
// port path reads and writes reaches the simulated ATA channels. Always ready.
#pragma once
#include <cstdint>

#include "os/port_access.h"
#include "sim/ata/port_io.h"

namespace tarvo::sim {

class SimPortAccess : public tarvo::PortAccess {
 public:
  explicit SimPortAccess(PortIo& io) : io_(io) {}
  bool ready() const override { return true; }
  uint8_t inByte(uint16_t port) override { return io_.inb(port); }
  uint16_t inWord(uint16_t port) override { return io_.inw(port); }
  void outByte(uint16_t port, uint8_t value) override { io_.outb(port, value); }
  void outWord(uint16_t port, uint16_t value) override { io_.outw(port, value); }

 private:
  PortIo& io_;
};

}  // namespace tarvo::sim
