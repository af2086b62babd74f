#include "ports/ata_engine.h"

#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "os/clock.h"
#include "os/hi_timer.h"
#include "os/message_pump.h"
#include "ports/port_functions.h"

namespace tarvo {

namespace {

uint8_t readReg(uint16_t port, uint16_t reg) { return PortReadByte(uint16_t(port + reg)); }
void writeReg(uint16_t port, uint16_t reg, uint8_t value) { PortWriteByte(uint16_t(port + reg), value); }
void selectDevice(uint16_t port, uint8_t device) { writeReg(port, ata::kDeviceSelect, device); }

// Polling stays tight while a device answers within this time (every command
// of a working drive); a device that stays busy longer is polled once per
// pause, so a hung device does not keep a core spinning until the time-out.
constexpr double kTightPollSeconds = 0.002;
constexpr double kPollPauseMs = 1.0;

// One round of a waiting loop: the calling thread's messages are processed
// (nothing on a thread without a message queue), and after the tight phase
// the thread sleeps for one pause with its messages still flowing.
void waitRound(HiTimer& timer) {
  processPendingMessages();
  if (timer.LapSeconds() > kTightPollSeconds) waitProcessingMessages(processClock().deadlineAfterMs(kPollPauseMs));
}

bool timedOut(HiTimer& timer) { return timer.LapSeconds() > double(ataEngine().timeout); }

// Ends a command: stops the stopwatch and fills the record's common fields.
void finish(HiTimer& timer, const PacketBlock& command, PacketResult& result) {
  timer.Stop();
  result.command = command;
  result.elapsed = timer.TotalSeconds();
}

// The PACKET protocol. `readSense`: on an error, read the sense data with a
// REQUEST SENSE through this same protocol (which itself never asks again, so
// a device that fails every command cannot recurse without end).
bool runPacket(uint16_t port, uint8_t device, const PacketBlock& command, PacketResult& result, uint32_t capacity,
               uint8_t* buffer, uint16_t byteCountLimit, PacketDirection direction, bool readSense) {
  HiTimer timer;
  timer.Start(true);
  result = PacketResult{};
  uint32_t transferred = 0;
  if (buffer == nullptr) capacity = 0;

  enum class End { Completed, TimedOut, Error } end = End::TimedOut;

  [&] {
    // Wait for the device to be free.
    selectDevice(port, device);
    while ((readReg(port, ata::kStatus) & (ata::kBsy | ata::kDrq)) != 0) {
      waitRound(timer);
      if (timedOut(timer)) return;
    }
    // PACKET with the byte-count limit.
    selectDevice(port, device);
    writeReg(port, ata::kFeatures, 0);  // PIO, no overlap
    writeReg(port, ata::kByteCountLow, uint8_t(byteCountLimit));
    writeReg(port, ata::kByteCountHigh, uint8_t(byteCountLimit >> 8));
    writeReg(port, ata::kCommand, ata::kPacket);
    // The device asks for the command block: DRQ without BSY or ERR.
    for (;;) {
      waitRound(timer);
      selectDevice(port, device);
      if ((readReg(port, ata::kStatus) & (ata::kBsy | ata::kDrq | ata::kErr)) == ata::kDrq) break;
      if (timedOut(timer)) return;
    }
    selectDevice(port, device);
    for (size_t i = 0; i < command.size(); i += 2) PortWriteWord(port, getLE16(&command[i]));

    // Data phase.
    for (;;) {
      waitRound(timer);
      // A device that holds DRQ without moving data (a byte count of 0) would
      // keep this loop going: the whole command is bounded by the time-out.
      if (timedOut(timer)) return;
      while (readReg(port, ata::kStatus) & ata::kBsy) {
        waitRound(timer);
        if (timedOut(timer)) return;
      }
      selectDevice(port, device);
      const uint8_t status = readReg(port, ata::kStatus);
      if (status & ata::kErr) {
        end = End::Error;
        return;
      }
      if (!(status & ata::kDrq)) {
        end = End::Completed;
        return;
      }
      selectDevice(port, device);
      const uint32_t byteCount = readReg(port, ata::kByteCountLow) | uint32_t(readReg(port, ata::kByteCountHigh)) << 8;
      const uint8_t reason = readReg(port, ata::kInterruptReason);
      const uint32_t words = (byteCount + 1) / 2;  // the byte count is consumed in whole words
      if (reason & ata::kReasonToHost) {
        for (uint32_t w = 0; w < words; ++w) {
          selectDevice(port, device);
          const uint16_t value = PortReadWord(port);
          // Words beyond the capacity (and all words of a command that
          // expects no data in) are read and dropped.
          if (direction != PacketDirection::DataIn || transferred >= capacity) continue;
          buffer[transferred++] = uint8_t(value);
          if (transferred < capacity) buffer[transferred++] = uint8_t(value >> 8);
        }
      } else {
        uint32_t sent = 0;  // bytes of this byte count taken from the buffer
        for (uint32_t w = 0; w < words; ++w) {
          selectDevice(port, device);
          uint16_t value = 0;  // the rest of the byte count is filled with zero words
          if (direction == PacketDirection::DataOut && sent < byteCount && transferred < capacity) {
            value = buffer[transferred++];
            ++sent;
            if (sent < byteCount && transferred < capacity) {
              value = uint16_t(value | buffer[transferred++] << 8);
              ++sent;
            }
          }
          PortWriteWord(port, value);
        }
      }
    }
  }();

  switch (end) {
    case End::Completed:
      finish(timer, command, result);
      result.outcome = PacketOutcome::Completed;
      result.transferred = transferred;
      result.timedOut = false;
      return true;
    case End::TimedOut:
      finish(timer, command, result);
      // Leave the device reset, so that the next command finds it idle.
      ResetAndCheck(port, device);
      result.timedOut = true;
      result.transferred = 0;
      result.outcome = PacketOutcome::Failed;
      return false;
    case End::Error:
      finish(timer, command, result);
      result.timedOut = false;
      result.transferred = 0;
      result.outcome = PacketOutcome::Failed;
      if (readSense) {
        uint8_t sense[kSenseLength] = {};
        PacketResult senseResult;
        if (runPacket(port, device, kRequestSenseBlock, senseResult, kSenseLength, sense, uint16_t(kSenseLength),
                      PacketDirection::DataIn, false)) {
          result.senseKey = sense[2] & 0x0F;
          result.asc = sense[12];
          result.ascq = sense[13];
          result.outcome = PacketOutcome::SenseRead;
        }
      }
      return false;
  }
  return false;
}

}  // namespace

AtaEngineState& ataEngine() {
  static AtaEngineState state;
  return state;
}

bool ResetAndCheck(uint16_t port, uint8_t device) {
  selectDevice(port, device);
  writeReg(port, ata::kFeatures, 0);
  writeReg(port, ata::kSectorCount, 0);
  writeReg(port, ata::kByteCountLow, 0);
  writeReg(port, ata::kByteCountHigh, 0);
  writeReg(port, ata::kCommand, ata::kDeviceReset);

  HiTimer timer;
  timer.WaitMilliseconds(100);
  timer.Start(true);
  uint8_t status = readReg(port, ata::kStatus);
  while (status & ata::kBsy) {
    selectDevice(port, device);
    const uint8_t low = readReg(port, ata::kByteCountLow);
    const uint8_t high = readReg(port, ata::kByteCountHigh);
    if (low == ata::kAtapiSignatureLow && high == ata::kAtapiSignatureHigh) return true;
    waitRound(timer);
    // A status with DRQ beside BSY is no device (a floating bus reads FFh).
    if ((status & ata::kDrq) || timedOut(timer)) return false;
    status = readReg(port, ata::kStatus);
  }
  return readReg(port, ata::kByteCountLow) == ata::kAtapiSignatureLow &&
         readReg(port, ata::kByteCountHigh) == ata::kAtapiSignatureHigh;
}

bool PacketCommand(uint16_t port, uint8_t device, const PacketBlock& command, PacketResult& result,
                   uint32_t capacity, uint8_t* buffer, uint16_t byteCountLimit, PacketDirection direction) {
  return runPacket(port, device, command, result, capacity, buffer, byteCountLimit, direction, true);
}

bool IdentifyDevice(uint16_t port, uint8_t device, std::span<char> text) {
  AtaEngineState& engine = ataEngine();
  engine.timeout = 5.0f;
  if (!ResetAndCheck(port, device)) return false;
  engine.timeout = 2.0f;
  uint8_t inquiry[kInquiryLength] = {};
  PacketResult result;
  const bool completed = PacketCommand(port, device, kInquiryBlock, result, kInquiryLength, inquiry,
                                       uint16_t(kInquiryLength), PacketDirection::DataIn);
  if (completed) {
    // Vendor, product and revision (INQUIRY bytes 8..35); bytes the device
    // did not deliver stay 0.
    const size_t n = std::min<size_t>(kIdentityLength, text.size() > 0 ? text.size() - 1 : 0);
    std::memcpy(text.data(), inquiry + 8, n);
    if (!text.empty()) text[n] = '\0';
  } else if (result.timedOut && !text.empty()) {
    const size_t n = std::min(std::strlen(kAbnormalDevice), text.size() - 1);
    std::memcpy(text.data(), kAbnormalDevice, n);
    text[n] = '\0';
  }
  return true;
}

bool TestUnitReady() {
  AtaEngineState& engine = ataEngine();
  return PacketCommand(engine.port, engine.device, kTestUnitReadyBlock, engine.result, kSharedBufferSize,
                       engine.buffer.data(), 0, PacketDirection::NoData);
}

bool UnlockFlash() {
  AtaEngineState& engine = ataEngine();
  return PacketCommand(engine.port, engine.device, kUnlockFlashBlock, engine.result, kSharedBufferSize,
                       engine.buffer.data(), 0, PacketDirection::NoData);
}

}  // namespace tarvo
