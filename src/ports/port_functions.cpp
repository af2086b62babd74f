#include "ports/port_functions.h"

#include "os/port_access.h"

namespace tarvo {
namespace {
// Installed by ScopedPortAccess, or (later) the port library object of the
// process; set on the window thread before any worker starts.
PortAccess* installedAccess = nullptr;

PortAccess* usable() {
  return installedAccess != nullptr && installedAccess->ready() ? installedAccess : nullptr;
}
}  // namespace

bool StartPortAccess() { return installedAccess != nullptr; }
bool PortLibraryReady() { return usable() != nullptr; }

uint8_t PortReadByte(uint16_t port) {
  PortAccess* access = usable();
  return access ? access->inByte(port) : 0;
}
uint16_t PortReadWord(uint16_t port) {
  PortAccess* access = usable();
  return access ? access->inWord(port) : 0;
}
void PortWriteByte(uint16_t port, uint8_t value) {
  if (PortAccess* access = usable()) access->outByte(port, value);
}
void PortWriteWord(uint16_t port, uint16_t value) {
  if (PortAccess* access = usable()) access->outWord(port, value);
}

ScopedPortAccess::ScopedPortAccess(PortAccess& access) : previous_(installedAccess) {
  installedAccess = &access;
}
ScopedPortAccess::~ScopedPortAccess() { installedAccess = previous_; }

}  // namespace tarvo
