// What every simulated flash chip offers besides its bus: its content and
// operation log for assertions, fault hooks and power loss. The parallel and
// the serial models derive from it and supply how time settles an operation
// in flight and what command state a power loss wipes out.
#pragma once
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "sim/flash/flash_array.h"
#include "sim/flash/flash_catalogue.h"

namespace tarvo::sim {

class FlashModel {
 public:
  explicit FlashModel(const FlashChip& chip) : chip_(chip), array_(chip.size) {}
  virtual ~FlashModel() = default;
  FlashModel(const FlashModel&) = delete;
  FlashModel& operator=(const FlashModel&) = delete;

  const FlashChip& chip() const { return chip_; }

  // Observation and faults (see FlashArray).
  std::vector<uint8_t> content();
  uint8_t at(uint32_t address);
  void fill(uint32_t offset, std::span<const uint8_t> bytes);
  void fillAll(uint8_t value);
  std::vector<FlashOpRecord> log();
  void clearLog();
  void failNextProgram();
  void failNextErase();
  void stickByte(uint32_t address, uint8_t value);
  void clearFaults();
  // Power goes: the operation in flight never lands and the command state is
  // lost; until powerOn() the chip does not answer.
  void powerLoss();
  void powerOn();

 protected:
  // With mutex_ held: lets the operation in flight land when its time is up.
  virtual void settleLocked(int64_t now) = 0;
  // With mutex_ held: forget the command state at a power loss.
  virtual void losePowerLocked() = 0;
  // With mutex_ held: what the chip sets up at power-up.
  virtual void powerUpLocked() {}

  const FlashChip& chip_;
  std::mutex mutex_;
  FlashArray array_;
  bool powered_ = true;
};

}  // namespace tarvo::sim
