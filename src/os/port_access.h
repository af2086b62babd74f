// The port-access seam: byte and word in and out of I/O ports, and whether
// access works at all. The direct port path reaches the ATA registers only
// through this. Sides: Windows (the port-access library the program installs
// and loads), Linux (ioperm on exactly the ranges probed), and the simulator's
// port space in tests and demo builds.
#pragma once
#include <cstdint>
#include <string>

namespace tarvo {

class PortAccess {
 public:
  virtual ~PortAccess() = default;
  // Whether accesses reach the ports. When false, reads give 0 and writes do
  // nothing, so every device wait ends in its time-out instead of a crash.
  virtual bool ready() const = 0;
  // When not ready: why, in one line a terminal can show (empty when the
  // side has nothing to say).
  virtual std::string notReadyReason() const { return {}; }
  virtual uint8_t inByte(uint16_t port) = 0;
  virtual uint16_t inWord(uint16_t port) = 0;
  virtual void outByte(uint16_t port, uint8_t value) = 0;
  virtual void outWord(uint16_t port, uint16_t value) = 0;
};

}  // namespace tarvo
