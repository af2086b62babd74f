#include "sim/flash/flash_model.h"

namespace tarvo::sim {

std::vector<uint8_t> FlashModel::content() {
  std::lock_guard lock(mutex_);
  settleLocked(flashNow());
  return array_.content();
}

uint8_t FlashModel::at(uint32_t address) {
  std::lock_guard lock(mutex_);
  settleLocked(flashNow());
  return array_.at(address);
}

void FlashModel::fill(uint32_t offset, std::span<const uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  array_.fill(offset, bytes);
}

void FlashModel::fillAll(uint8_t value) {
  std::lock_guard lock(mutex_);
  array_.fillAll(value);
}

std::vector<FlashOpRecord> FlashModel::log() {
  std::lock_guard lock(mutex_);
  settleLocked(flashNow());
  return array_.log();
}

void FlashModel::clearLog() {
  std::lock_guard lock(mutex_);
  array_.clearLog();
}

void FlashModel::failNextProgram() {
  std::lock_guard lock(mutex_);
  array_.failNextProgram();
}

void FlashModel::failNextErase() {
  std::lock_guard lock(mutex_);
  array_.failNextErase();
}

void FlashModel::stickByte(uint32_t address, uint8_t value) {
  std::lock_guard lock(mutex_);
  array_.stickByte(address, value);
}

void FlashModel::clearFaults() {
  std::lock_guard lock(mutex_);
  array_.clearFaults();
}

void FlashModel::powerLoss() {
  std::lock_guard lock(mutex_);
  const int64_t now = flashNow();
  settleLocked(now);
  array_.powerLoss(now);
  losePowerLocked();
  powered_ = false;
}

void FlashModel::powerOn() {
  std::lock_guard lock(mutex_);
  if (powered_) return;
  powered_ = true;
  powerUpLocked();
}

}  // namespace tarvo::sim
