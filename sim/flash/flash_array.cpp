#include "sim/flash/flash_array.h"

#include <algorithm>

#include "os/clock.h"

namespace tarvo::sim {

int64_t flashTicksFromUs(uint32_t us) {
  Clock& c = processClock();
  return int64_t(double(us) * double(c.frequency()) / 1e6);
}

int64_t flashNow() { return processClock().now(); }

FlashArray::FlashArray(uint32_t size) : data_(size, 0xFF) {}

uint8_t FlashArray::at(uint32_t address) const {
  for (const auto& [a, v] : stuck_)
    if (a == address) return v;
  return address < data_.size() ? data_[address] : 0xFF;
}

std::vector<uint8_t> FlashArray::content() const {
  std::vector<uint8_t> copy = data_;
  for (const auto& [a, v] : stuck_)
    if (a < copy.size()) copy[a] = v;
  return copy;
}

void FlashArray::fill(uint32_t offset, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size() && offset + i < data_.size(); ++i) data_[offset + i] = bytes[i];
}

void FlashArray::fillAll(uint8_t value) { std::fill(data_.begin(), data_.end(), value); }

bool FlashArray::settle(int64_t now) {
  if (!pending_) return false;
  if (now < pending_->record.endTick) return true;
  Pending p = std::move(*pending_);
  pending_.reset();
  if (p.fail) {
    log_[p.logIndex].outcome = FlashOpOutcome::Failed;
  } else {
    if (p.change) p.change(data_);
    applyStuck();
    log_[p.logIndex].outcome = FlashOpOutcome::Done;
  }
  return false;
}

void FlashArray::start(FlashOpKind kind, uint32_t address, uint32_t length, int64_t now, int64_t ticks,
                       std::function<void(std::vector<uint8_t>&)> change) {
  Pending p;
  p.record = {kind, address, length, FlashOpOutcome::Pending, now, now + ticks};
  const bool erase = kind == FlashOpKind::SectorErase || kind == FlashOpKind::BlockErase ||
                     kind == FlashOpKind::ChipErase;
  const bool program = kind == FlashOpKind::Program || kind == FlashOpKind::PageWrite;
  if (erase && failErase_) {
    p.fail = true;
    failErase_ = false;
  } else if (program && failProgram_) {
    p.fail = true;
    failProgram_ = false;
  }
  p.change = std::move(change);
  p.logIndex = log_.size();
  log_.push_back(p.record);
  pending_ = std::move(p);
  settle(now);  // an operation without a busy time lands at once
}

void FlashArray::refuse(FlashOpKind kind, uint32_t address, uint32_t length, int64_t now) {
  log_.push_back({kind, address, length, FlashOpOutcome::Refused, now, now});
}

void FlashArray::stickByte(uint32_t address, uint8_t value) {
  stuck_.emplace_back(address, value);
  applyStuck();
}

void FlashArray::clearFaults() {
  stuck_.clear();
  failProgram_ = failErase_ = false;
}

void FlashArray::powerLoss(int64_t now) {
  if (!pending_) return;
  log_[pending_->logIndex].outcome = FlashOpOutcome::PowerLost;
  log_[pending_->logIndex].endTick = now;
  pending_.reset();
}

void FlashArray::applyStuck() {
  for (const auto& [a, v] : stuck_)
    if (a < data_.size()) data_[a] = v;
}

}  // namespace tarvo::sim
