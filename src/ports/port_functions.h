// The direct port path's global port functions. Everything above the port
// library (the register engine, the serial-flash sequence) reads and writes
// ports only through these four calls; they go to the one port-access object
// of the process and do nothing (reads give 0) while there is none or it is
// not ready.
#pragma once
#include <cstdint>
#include <string>

namespace tarvo {

class PortAccess;

// Creates the port library object and the device manager helper; true when
// both exist (the library may still be unusable: see PortLibraryReady). With
// a ScopedPortAccess in place no system port access is made, and without a
// helper of the test's a helper that knows no controllers stands in.
bool StartPortAccess();
// Destroys the port library object StartPortAccess made (the end of the path
// object); the device manager helper goes with installDeviceManager(nullptr).
void StopPortAccess();
// The port library object exists and is ready.
bool PortLibraryReady();
// When the port library exists but is not ready: why, in one line for the
// terminal (what to run instead); empty otherwise.
std::string PortAccessNotReadyReason();

uint8_t PortReadByte(uint16_t port);
uint16_t PortReadWord(uint16_t port);
void PortWriteByte(uint16_t port, uint8_t value);
void PortWriteWord(uint16_t port, uint16_t value);

// Tests and demo builds: routes the four port functions to `access` for the
// object's lifetime (the simulator's port space behind an adapter), then
// restores what was there before. Install before starting threads.
class ScopedPortAccess {
 public:
  explicit ScopedPortAccess(PortAccess& access);
  ~ScopedPortAccess();
  ScopedPortAccess(const ScopedPortAccess&) = delete;
  ScopedPortAccess& operator=(const ScopedPortAccess&) = delete;

 private:
  PortAccess* previous_;
};

}  // namespace tarvo
