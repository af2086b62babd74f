#include "ports/serial_flash.h"

#include <string>

#include "os/clock.h"
#include "os/hi_timer.h"
#include "ports/ata_engine.h"
#include "ports/port_command_log.h"
#include "ports/port_functions.h"
#include "ports/serial_chip_table.h"
#include "ports/serial_flash_rules.h"
#include "ports/serial_flash_sequence.h"

namespace tarvo {

namespace {
// The engine's time-out for the commands of a flash.
constexpr float kFlashCommandTimeout = 1.0f;
// Unit attention after the drive's reset, or the drive still becoming ready:
// TEST UNIT READY again, 300 ms apart, for up to 2 s.
constexpr double kUnitAttentionSeconds = 2.0;
constexpr double kUnitAttentionPauseMs = 300.0;
constexpr uint8_t kSenseNotReady = 0x02, kSenseUnitAttention = 0x06;
constexpr uint8_t kAscBecomingReady = 0x04;
// Entering flash mode: a pause, then up to 30 tries 50 ms apart.
constexpr double kEnterPauseMs = 200.0;
constexpr int kEnterTries = 30;
constexpr double kEnterTryMs = 50.0;

// The two ways an identification reply is laid out in the window: the opcode
// followed by three zero bytes with maker and device after them (REMS style),
// or the opcode alone with maker first and the device two bytes later (JEDEC
// style: maker, type, capacity).
struct IdForm {
  uint16_t send;
  uint16_t receive;
  uint16_t makerAt;
  uint16_t deviceAt;
  bool zeroAddress;
};
constexpr IdForm kIdForms[2] = {{4, 5, 4, 5, true}, {1, 4, 1, 3, false}};
}  // namespace

bool TSerialDriver::FlashSelectedDrive(bool /*skipJudge*/) {
  // Only the mode the flash worker uses (skip the judging of an area to keep).
  return SerialFlashSequence(*this).run();
}

SerialFlashSequence::SerialFlashSequence(TSerialDriver& driver) : d_(driver), s_(driver.flash) {}

void SerialFlashSequence::report(std::string_view text) {
  if (d_.messageCallback) d_.messageCallback(std::string(text));
}

bool SerialFlashSequence::run() {
  if (d_.selected < 0 || d_.selected >= d_.count) {
    fail(kSerialNoDrive);
    return false;
  }
  d_.result_ = kSerialFlashOk;
  report(serial_text::kInitial);
  d_.InitFlashState();
  // Without an image there is nothing to program: the drive is not touched.
  if (s_.image == nullptr || s_.imageSize <= 0) {
    fail(kSerialImageUnfit);
    return false;
  }

  const DriveRecord& record = d_.drives[size_t(d_.selected)];
  if (record.ioBase == 0) {
    fail(kSerialNoPort);
    return false;
  }
  port_ = record.ioBase;
  device_ = record.lun == 0 ? ata::kDevice0 : ata::kDevice1;
  AtaEngineState& engine = ataEngine();
  engine.port = port_;
  engine.device = device_;
  engine.timeout = kFlashCommandTimeout;

  report(serial_text::kClearUnitAttention);
  ClearUnitAttention();
  report(serial_text::kUnlock);
  d_.UnlockFlash();  // a drive that refuses it does not enter flash mode below
  report(serial_text::kEnter);
  if (!EnterFlashMode()) {
    fail(kSerialNoFlashMode);
    return false;
  }

  report(serial_text::kCheck);
  if (!CheckFlashType()) {
    fail(window_ && window_->lost() ? kSerialNoAnswer : kSerialUnknownChip);
  } else if (!ImageFits()) {
    fail(kSerialImageUnfit);
  } else {
    report(serial_text::kUpdating);
    if (ProgramImage()) {
      report(serial_text::kLeaving);
      LeaveFlashMode();
      d_.result_ = kSerialFlashOk;
      return true;
    }
  }
  report(serial_text::kLeaving);
  LeaveFlashMode();
  return false;
}

void SerialFlashSequence::ClearUnitAttention() {
  HiTimer stopwatch;
  stopwatch.Start(true);
  for (;;) {
    d_.TestUnitReady();
    const PacketResult& r = ataEngine().result;
    const bool sense = r.outcome == PacketOutcome::SenseRead;
    // An error whose sense could not be read is taken as not ready yet: some
    // drives answer REQUEST SENSE itself with CHECK CONDITION while they
    // restart, where SPC-3 has GOOD status with the sense in the data.
    const bool senseUnread = r.outcome == PacketOutcome::Failed && !r.timedOut;
    const bool again = senseUnread || (sense && ((r.senseKey == kSenseNotReady && r.asc == kAscBecomingReady) ||
                                                 r.senseKey == kSenseUnitAttention));
    if (!again || stopwatch.LapSeconds() >= kUnitAttentionSeconds) return;
    processClock().sleepMs(kUnitAttentionPauseMs);
  }
}

bool SerialFlashSequence::EnterFlashMode() {
  HiTimer timer;
  timer.WaitMilliseconds(kEnterPauseMs);
  PortWriteByte(uint16_t(port_ + ata::kDeviceSelect), device_);
  for (int i = 0; i < kEnterTries; ++i) {
    const double start = portLogClock();
    PortWriteByte(uint16_t(port_ + ata::kSectorNumber), flash_mode::kEnterKey);
    PortWriteByte(uint16_t(port_ + ata::kCommand), flash_mode::kEnter);
    timer.WaitMilliseconds(kEnterTryMs);
    const bool entered = flash_mode::isFlashModeStatus(PortReadByte(uint16_t(port_ + ata::kStatus)));
    logEngineCommand(port_, device_, flash_mode::kEnter, entered, start);
    if (entered) return true;
  }
  return false;
}

// A drive still answering in flash mode after the leave command (the write
// went astray) gets it again, 50 ms apart, as many times as the entry tries:
// a drive left in flash mode does not work as a drive until it is restarted.
void SerialFlashSequence::LeaveFlashMode() {
  PortWriteByte(uint16_t(port_ + ata::kDeviceSelect), device_);
  HiTimer timer;
  for (int i = 0; i < kEnterTries; ++i) {
    if (!flash_mode::isFlashModeStatus(PortReadByte(uint16_t(port_ + ata::kStatus)))) return;
    const double start = portLogClock();
    PortWriteByte(uint16_t(port_ + ata::kCommand), flash_mode::kLeave);
    const bool left = !flash_mode::isFlashModeStatus(PortReadByte(uint16_t(port_ + ata::kStatus)));
    logEngineCommand(port_, device_, flash_mode::kLeave, left, start);
    if (left) return;
    timer.WaitMilliseconds(kEnterTryMs);
  }
}

bool SerialFlashSequence::CheckFlashType() {
  PortWriteByte(uint16_t(port_ + ata::kDeviceSelect), device_);
  uint8_t variant = PortReadByte(uint16_t(port_ + ata::kStatus));
  if (variant != flash_mode::kVariant72) {
    variant = PortReadByte(uint16_t(port_ + ata::kStatus));
    if (variant != flash_mode::kVariant73) return false;
  }
  s_.windowVariant = variant;
  s_.windowOffset = variant == flash_mode::kVariant72 ? flash_mode::kVariant72Offset : 0;
  s_.expectedStatus = variant;
  window_.emplace(port_, device_, variant);
  return IdentifySerialFlash();
}

bool SerialFlashSequence::IdentifySerialFlash() {
  writeDisable();
  for (const IdForm& form : kIdForms) {
    for (uint8_t opcode : spi::kIdOpcodes) {
      command(opcode);
      if (form.zeroAddress)
        for (uint16_t i = 1; i <= 3; ++i) window_->write(i, 0);
      send(form.send, form.receive);
      const uint8_t maker = window_->read(form.makerAt);
      const uint8_t device = window_->read(form.deviceAt);
      s_.family = SerialFamilyOf(maker).family;
      if (const SerialChipRow* row = FindSerialChip(maker, device)) {
        s_.chip = row;
        s_.flashSize = SerialChipFlashSize(*row);
        return true;
      }
    }
  }
  return false;
}

// An image larger than the chip would wrap round onto its first blocks.
bool SerialFlashSequence::ImageFits() { return uint32_t(s_.imageSize) <= s_.flashSize; }

}  // namespace tarvo
