#include "ports/flash_window.h"

#include "os/clock.h"
#include "ports/ata_engine.h"
#include "ports/port_command_log.h"
#include "ports/port_functions.h"

namespace tarvo {

FlashWindow::FlashWindow(uint16_t port, uint8_t device, uint8_t variant)
    : port_(port),
      device_(device),
      variant_(variant),
      offset_(variant == flash_mode::kVariant72 ? flash_mode::kVariant72Offset : 0) {}

uint8_t FlashWindow::in(uint16_t reg) {
  ++accesses_;
  return PortReadByte(uint16_t(port_ + reg));
}

void FlashWindow::out(uint16_t reg, uint8_t value) {
  ++accesses_;
  PortWriteByte(uint16_t(port_ + reg), value);
}

// The drive answers each window operation with its variant's status once done.
// The first reading usually has it; the clock is read only when it does not.
bool FlashWindow::waitReady() {
  if (in(ata::kStatus) == variant_) return true;
  Clock& clock = processClock();
  const int64_t deadline = clock.deadlineAfterMs(flash_mode::kWindowWaitSeconds * 1000.0);
  for (;;) {
    if (in(ata::kStatus) == variant_) return true;
    if (clock.now() > deadline) {
      lost_ = true;
      return false;
    }
  }
}

void FlashWindow::selectAddress(uint16_t address) {
  const uint16_t a = uint16_t(address + offset_);
  out(ata::kDeviceSelect, device_);
  if (variant_ == flash_mode::kVariant72) {
    out(ata::kByteCountHigh, uint8_t(a >> 8));
    out(ata::kByteCountLow, uint8_t(a));
  } else {
    out(ata::kByteCountLow, uint8_t(a));
    out(ata::kByteCountHigh, uint8_t(a >> 8));
  }
}

bool FlashWindow::write(uint16_t address, uint8_t value) {
  if (lost_) return false;
  if (address < head_.size()) head_[address] = value;
  selectAddress(address);
  out(ata::kSectorNumber, value);
  out(ata::kCommand, flash_mode::kWriteWindow);
  return waitReady();
}

uint8_t FlashWindow::read(uint16_t address) {
  if (lost_) return 0xFF;
  selectAddress(address);
  out(ata::kCommand, flash_mode::kReadWindow);
  if (!waitReady()) return 0xFF;
  return in(ata::kSectorNumber);
}

bool FlashWindow::transaction(uint16_t send, uint16_t receive) {
  if (lost_) return false;
  const double start = portLogClock();
  out(ata::kDeviceSelect, device_);
  if (variant_ == flash_mode::kVariant72) {
    out(ata::kFeatures, uint8_t(send));
    out(ata::kSectorCount, uint8_t(send >> 8));
    out(ata::kSectorNumber, 0);
    out(ata::kByteCountLow, uint8_t(receive));
    out(ata::kByteCountHigh, uint8_t(receive >> 8));
  } else {
    out(ata::kFeatures, uint8_t(send >> 8));
    out(ata::kSectorCount, uint8_t(send));
    out(ata::kByteCountLow, uint8_t(receive >> 8));
    out(ata::kByteCountHigh, uint8_t(receive));
  }
  out(ata::kCommand, flash_mode::kTransaction);
  const bool ok = waitReady();
  logWindowTransaction(port_, device_, head_, send, receive, ok, start);
  return ok;
}

bool FlashWindow::endTransaction() {
  if (lost_) return false;
  out(ata::kDeviceSelect, device_);
  out(ata::kCommand, flash_mode::kEndTransaction);
  return waitReady();
}

}  // namespace tarvo
