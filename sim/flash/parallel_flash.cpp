#include "sim/flash/parallel_flash.h"

#include <algorithm>

namespace tarvo::sim {

ParallelFlash::ParallelFlash(const FlashChip& chip) : FlashModel(chip) {}

void ParallelFlash::startPageWriteIfDue(int64_t now) {
  if (!loading_) return;
  const int64_t closes = lastLoad_ + flashTicksFromUs(chip_.byteLoadWindowUs);
  if (now < closes) return;
  loading_ = false;
  const uint32_t base = pageBase_;
  std::vector<int> bytes = std::move(pageData_);
  array_.start(FlashOpKind::PageWrite, base, chip_.pageSize, closes, flashTicksFromUs(chip_.programUs),
               [base, bytes](std::vector<uint8_t>& mem) {
                 // The page is erased and rewritten as a whole: what was not loaded reads FFh.
                 for (size_t i = 0; i < bytes.size(); ++i) mem[base + i] = bytes[i] < 0 ? 0xFF : uint8_t(bytes[i]);
               });
}

void ParallelFlash::settleLocked(int64_t now) {
  startPageWriteIfDue(now);
  array_.settle(now);
}

uint8_t ParallelFlash::read(uint32_t address) { return readAt(address, flashNow()); }

void ParallelFlash::write(uint32_t address, uint8_t value) { writeAt(address, value, flashNow()); }

uint8_t ParallelFlash::readAt(uint32_t address, int64_t now) {
  std::lock_guard lock(mutex_);
  if (!powered_) return 0xFF;
  settleLocked(now);
  address &= chip_.size - 1;
  if (array_.busy() || loading_) {
    toggle_ = !toggle_;
    return uint8_t((toggle_ ? 0x40 : 0x00) | (~pollByte_ & 0x80));
  }
  if (idMode_) {
    switch (address & 0xFF) {
      case 0: return chip_.maker;
      case 1: return chip_.device;
      // Page-write chips: boot block lockout state (FEh: not locked); AMD-style
      // chips: sector protection (00h: not protected).
      case 2: return chip_.family == FlashFamily::PageWriteSdp ? 0xFE : 0x00;
      default: return 0x00;
    }
  }
  return array_.at(address);
}

void ParallelFlash::writeAt(uint32_t address, uint8_t value, int64_t now) {
  std::lock_guard lock(mutex_);
  if (!powered_) return;
  settleLocked(now);
  if (array_.busy()) return;
  address &= chip_.size - 1;
  if (loading_) {
    // Bytes of another page than the first loaded one are not taken.
    if ((address & ~(chip_.pageSize - 1)) == pageBase_) {
      pageData_[address - pageBase_] = value;
      pollByte_ = value;
    }
    lastLoad_ = now;
    return;
  }
  command(address, value, now);
}

void ParallelFlash::command(uint32_t address, uint8_t value, int64_t now) {
  const bool pageChip = chip_.family == FlashFamily::PageWriteSdp;
  switch (step_) {
    case Step::Idle:
      if (value == 0xF0 && !pageChip) {
        idMode_ = false;  // the one-cycle reset of the sector-erase chips
      } else if (value == 0xAA && isUnlock1(address)) {
        step_ = Step::Unlocked1;
      }
      return;
    case Step::Unlocked1:
      step_ = (value == 0x55 && isUnlock2(address)) ? Step::Unlocked2 : Step::Idle;
      return;
    case Step::Unlocked2:
      step_ = Step::Idle;
      if (!isUnlock1(address)) return;
      switch (value) {
        case 0x90: idMode_ = true; return;
        case 0xF0: idMode_ = false; return;
        case 0xA0: step_ = pageChip ? Step::PageLoad : Step::ProgramByte; return;
        case 0x80: step_ = Step::Erase3; return;
        default: return;
      }
    case Step::ProgramByte:
      step_ = Step::Idle;
      pollByte_ = value;
      array_.start(FlashOpKind::Program, address, 1, now, flashTicksFromUs(chip_.programUs),
                   [address, value](std::vector<uint8_t>& mem) { mem[address] &= value; });
      return;
    case Step::PageLoad:
      step_ = Step::Idle;
      loading_ = true;
      pageBase_ = address & ~(chip_.pageSize - 1);
      pageData_.assign(chip_.pageSize, -1);
      pageData_[address - pageBase_] = value;
      pollByte_ = value;
      lastLoad_ = now;
      return;
    case Step::Erase3:
      step_ = (value == 0xAA && isUnlock1(address)) ? Step::Erase4 : Step::Idle;
      return;
    case Step::Erase4:
      step_ = (value == 0x55 && isUnlock2(address)) ? Step::Erase5 : Step::Idle;
      return;
    case Step::Erase5: {
      step_ = Step::Idle;
      pollByte_ = 0xFF;
      if (value == 0x10 && isUnlock1(address)) {
        array_.start(FlashOpKind::ChipErase, 0, chip_.size, now, flashTicksFromUs(chip_.chipEraseUs),
                     [](std::vector<uint8_t>& mem) { std::fill(mem.begin(), mem.end(), 0xFF); });
      } else if (value == 0x30 && !pageChip) {
        uint32_t start = 0;
        const EraseRegion s = chip_.sectorAt(address, &start);
        array_.start(FlashOpKind::SectorErase, start, s.size, now, flashTicksFromUs(chip_.sectorEraseUs),
                     [start, n = s.size](std::vector<uint8_t>& mem) {
                       std::fill(mem.begin() + start, mem.begin() + start + n, 0xFF);
                     });
      } else if (value == 0x50 && chip_.blockSize != 0) {
        const uint32_t start = address & ~(chip_.blockSize - 1);
        array_.start(FlashOpKind::BlockErase, start, chip_.blockSize, now,
                     flashTicksFromUs(chip_.blockEraseUs), [start, n = chip_.blockSize](std::vector<uint8_t>& mem) {
                       std::fill(mem.begin() + start, mem.begin() + start + n, 0xFF);
                     });
      } else if (value == 0x60 && chip_.sixByteIdEntry && isUnlock1(address)) {
        idMode_ = true;
      }
      return;
    }
  }
}

bool ParallelFlash::busy() {
  std::lock_guard lock(mutex_);
  settleLocked(flashNow());
  return array_.busy() || loading_;
}

int64_t ParallelFlash::readyAt(int64_t now) {
  std::lock_guard lock(mutex_);
  settleLocked(now);
  if (loading_) return lastLoad_ + flashTicksFromUs(chip_.byteLoadWindowUs) + flashTicksFromUs(chip_.programUs);
  return array_.busy() ? array_.busyUntil() : now;
}

void ParallelFlash::losePowerLocked() {
  step_ = Step::Idle;
  idMode_ = false;
  loading_ = false;
  pageData_.clear();
}

}  // namespace tarvo::sim
