// The test port library: a Windows DLL with the five exports of the
// port-access library whose ports are a simulated PC's ATA channels, so that
// a test build of the program installs, loads and drives it under Wine as it
// would the real one. The primary channel (1F0h/3F6h) holds a MERU DVD RW
// QT-M41B at UFY1 as master with its serial flash behind the flash-mode
// window; the secondary channel (170h/376h) is empty.
//
// Environment, read at each call so that one process can try both:
//   TARVO_TEST_PORTLIB_STATE   what GetLastState reports (default 0)
//   TARVO_TEST_PORTLIB_WINDOW  the drive's window variant, 72 (default) or 73,
//                              read when the library loads
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <type_traits>

#include "ports/ntport_exports.h"
#include "sim/flash/serial_flash.h"
#include "sim/system.h"

namespace {

using namespace tarvo;

// Register accesses cost nothing here: the caller's own waits and the busy
// times of the drive and chip are what takes time, on the real clock.
constexpr double kAccessUs = 0.0;

uint8_t windowVariant() {
  char text[16] = {};
  if (GetEnvironmentVariableA("TARVO_TEST_PORTLIB_WINDOW", text, sizeof text) && std::strtol(text, nullptr, 16) == 0x73)
    return 0x73;
  return 0x72;
}

sim::SimSystem& pc() {
  static sim::SimSystem* system = [] {
    auto* s = new sim::SimSystem;
    const uint8_t variant = windowVariant();
    static sim::SerialFlash chip(*sim::findFlashChip(variant == 0x73 ? "W25X80" : "SST25LF080A"));
    sim::DriveConfig drive;
    drive.vendor = "MERU";
    drive.product = "DVD RW QT-M41B";
    drive.revision = "UFY1";
    drive.flashSize = chip.chip().size;
    sim::AtaChannelConfig channel;
    channel.accessUs = kAccessUs;
    sim::AtaChannel& primary = s->addAtaChannel(0x1F0, 0x3F6, channel);
    s->addAtaDrive(primary, 0, drive, sim::FlashWindowConfig{variant, &chip, true});
    s->addAtaChannel(0x170, 0x376, channel);
    return s;
  }();
  return *system;
}

// The program calls from its window thread and its flash worker, never both
// at once; the lock keeps the simulator whole should that ever change.
std::mutex lock;

}  // namespace

extern "C" {

uint8_t TARVO_PORTLIB_CALL Inport(uint32_t port) {
  std::lock_guard guard(lock);
  return pc().ports().inb(uint16_t(port));
}

void TARVO_PORTLIB_CALL Outport(uint32_t port, uint32_t value) {
  std::lock_guard guard(lock);
  pc().ports().outb(uint16_t(port), uint8_t(value));
}

uint16_t TARVO_PORTLIB_CALL InportW(uint32_t port) {
  std::lock_guard guard(lock);
  return pc().ports().inw(uint16_t(port));
}

void TARVO_PORTLIB_CALL OutportW(uint32_t port, uint32_t value) {
  std::lock_guard guard(lock);
  pc().ports().outw(uint16_t(port), uint16_t(value));
}

uint32_t TARVO_PORTLIB_CALL GetLastState(char* text) {
  char value[16] = {};
  const uint32_t state = GetEnvironmentVariableA("TARVO_TEST_PORTLIB_STATE", value, sizeof value)
                             ? uint32_t(std::strtoul(value, nullptr, 10))
                             : 0;
  std::snprintf(text, portlib::kStateTextSize, "%s", state == 0 ? "test port library ready" : "test driver not running");
  return state;
}

}  // extern "C"

// The exports' types are the program's.
static_assert(std::is_same_v<decltype(&Inport), portlib::InportFn>);
static_assert(std::is_same_v<decltype(&Outport), portlib::OutportFn>);
static_assert(std::is_same_v<decltype(&InportW), portlib::InportWFn>);
static_assert(std::is_same_v<decltype(&OutportW), portlib::OutportWFn>);
static_assert(std::is_same_v<decltype(&GetLastState), portlib::GetLastStateFn>);
