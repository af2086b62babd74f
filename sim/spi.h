// The serial (SPI) bus between a flash controller and a serial flash chip, at
// the level of chip select and byte exchange (SPI mode 0, most significant bit
// first).
#pragma once
#include <cstdint>

namespace tarvo::sim {

class SpiDevice {
 public:
  virtual ~SpiDevice() = default;
  // Chip select asserted (CS# low): a new command begins.
  virtual void select() = 0;
  // One byte shifted out to the chip; returns the byte it shifted back.
  virtual uint8_t transfer(uint8_t out) = 0;
  // Chip select released (CS# high): a program, erase or status write that
  // was clocked in completely starts now.
  virtual void deselect() = 0;
};

}  // namespace tarvo::sim
