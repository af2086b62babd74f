#include "sim/flash/serial_flash.h"

#include <algorithm>

#include "common/bytes.h"

namespace tarvo::sim {

SerialFlash::SerialFlash(const FlashChip& chip) : FlashModel(chip), status_(chip.powerUpStatus) {}

void SerialFlash::losePowerLocked() {
  selected_ = false;
  aaiActive_ = false;
  ewsrArmed_ = false;
  clearWelWhenDone_ = false;
  status_ &= uint8_t(~kWel);
}

// The SST parts set their block-protect bits again; other chips keep theirs.
void SerialFlash::powerUpLocked() {
  if (chip_.volatileStatus) status_ = chip_.powerUpStatus;
}

void SerialFlash::settleLocked(int64_t now) {
  if (!array_.settle(now) && clearWelWhenDone_) {
    clearWelWhenDone_ = false;
    status_ &= uint8_t(~kWel);
  }
}

uint8_t SerialFlash::statusLocked(int64_t now) {
  settleLocked(now);
  uint8_t s = status_ & uint8_t(~(kBusy | 0x40));
  if (array_.busy()) s |= kBusy;
  if (chip_.aaiStatusBit && aaiActive_) s |= 0x40;
  return s;
}

void SerialFlash::select() {
  std::lock_guard lock(mutex_);
  if (!powered_) return;
  const int64_t now = flashNow();
  settleLocked(now);
  selected_ = true;
  busyAtSelect_ = array_.busy();
  in_.clear();
}

uint8_t SerialFlash::transfer(uint8_t out) {
  std::lock_guard lock(mutex_);
  if (!powered_ || !selected_) return 0xFF;
  in_.push_back(out);
  return outputFor(in_.size() - 1, flashNow());
}

void SerialFlash::deselect() {
  std::lock_guard lock(mutex_);
  if (!powered_ || !selected_) return;
  selected_ = false;
  execute(flashNow());
}

uint8_t SerialFlash::outputFor(size_t index, int64_t now) {
  if (index == 0) return 0xFF;  // the opcode is being shifted in
  const uint8_t op = in_[0];
  if (op == 0x05) return statusLocked(now);  // continuous status read
  if (busyAtSelect_ || aaiActive_) return 0xFF;
  switch (op) {
    case 0x03:
      if (index < 4) return 0xFF;
      return array_.at(uint32_t((address() + (index - 4)) % chip_.size));
    case 0x0B:
      if (index < 5) return 0xFF;
      return array_.at(uint32_t((address() + (index - 5)) % chip_.size));
    default:
      break;
  }
  const IdReply* r = chip_.idReply(op);
  if (!r || index < size_t(1) + r->skip) return 0xFF;
  size_t k = index - 1 - r->skip;
  if (r->addressA0 && r->skip > 0) k += in_[r->skip] & 1;
  if (!r->cyclic && k >= r->count) return 0xFF;
  return r->bytes[k % r->count];
}

uint32_t SerialFlash::address() const {
  if (in_.size() < 4) return 0;
  return getBE24(&in_[1]) & (chip_.size - 1);
}

uint32_t SerialFlash::protectedFrom() const {
  if (chip_.bpBits == 0) return chip_.size;
  const unsigned bp = (status_ >> chip_.bpShift) & ((1u << chip_.bpBits) - 1);
  return chip_.size - std::min(chip_.protectedTop[bp & 15], chip_.size);
}

bool SerialFlash::rangeProtected(uint32_t start, uint32_t length) const {
  return uint64_t(start) + length > protectedFrom();
}

void SerialFlash::execute(int64_t now) {
  settleLocked(now);
  if (in_.empty()) return;
  const uint8_t op = in_[0];
  const size_t n = in_.size();
  const bool ewsr = ewsrArmed_;
  ewsrArmed_ = false;  // EWSR holds only for the command right after it
  if (op == 0x05) return;
  if (busyAtSelect_) return ignore();
  if (aaiActive_) {
    if (op == 0x04 && n == 1) {
      aaiActive_ = false;
      status_ &= uint8_t(~kWel);
    } else if (op == chip_.aaiOpcode) {
      aaiContinue(now);
    } else {
      ignore();
    }
    return;
  }
  switch (op) {
    case 0x06:
      if (n != 1) return ignore();
      status_ |= kWel;
      return;
    case 0x04:
      if (n != 1) return ignore();
      status_ &= uint8_t(~kWel);
      return;
    case 0x50:
      if (n != 1 || chip_.statusWrite == StatusWriteRule::NeedsWel) return ignore();
      ewsrArmed_ = true;
      return;
    case 0x01:
      return writeStatus(ewsr, now);
    case 0x02:
      return program(now);
    case 0x03: case 0x0B: case 0x90: case 0xAB: case 0x15: case 0x9F:
      return;  // reads: nothing to do at the end
    default:
      break;
  }
  if (chip_.aai != AaiMode::None && op == chip_.aaiOpcode) return aaiStart(now);
  bool known = false;
  const uint32_t size = chip_.eraseSize(op, &known);
  if (!known) return ignore();
  erase(size, now);
}

void SerialFlash::program(int64_t now) {
  const size_t n = in_.size();
  const bool oneByte = chip_.byteProgramOnly;
  if (n < 5 || (oneByte && n != 5)) return ignore();
  const uint32_t addr = address();
  const uint32_t page = oneByte ? 1 : chip_.pageSize;
  const uint32_t base = addr & ~(page - 1);
  const uint32_t len = uint32_t(std::min<size_t>(n - 4, page));
  if (!(status_ & kWel) || rangeProtected(base, page)) {
    array_.refuse(FlashOpKind::Program, addr, len, now);
    return;
  }
  // Only the last `page` bytes clocked in are kept; they start at the address
  // and wrap inside the page.
  std::vector<uint8_t> data(in_.end() - len, in_.end());
  const uint32_t first = addr + uint32_t(n - 4 - len);
  array_.start(FlashOpKind::Program, addr, len, now, flashTicksFromUs(chip_.programUs),
               [data, first, base, page](std::vector<uint8_t>& mem) {
                 for (size_t i = 0; i < data.size(); ++i) mem[base + ((first + i) & (page - 1))] &= data[i];
               });
  clearWelWhenDone_ = true;
}

void SerialFlash::erase(uint32_t size, int64_t now) {
  const size_t n = in_.size();
  const bool chipErase = size == 0;
  if (n != (chipErase ? 1u : 4u)) return ignore();
  const uint32_t start = chipErase ? 0 : address() & ~(size - 1);
  const uint32_t length = chipErase ? chip_.size : size;
  const FlashOpKind kind = chipErase                      ? FlashOpKind::ChipErase
                           : size == chip_.sectors[0].size ? FlashOpKind::SectorErase
                                                           : FlashOpKind::BlockErase;
  // A chip erase is refused when any block is protected.
  if (!(status_ & kWel) || rangeProtected(start, length)) {
    array_.refuse(kind, start, length, now);
    return;
  }
  const uint32_t us = chipErase ? chip_.chipEraseUs
                      : kind == FlashOpKind::SectorErase ? chip_.sectorEraseUs
                                                         : chip_.blockEraseUs;
  array_.start(kind, start, length, now, flashTicksFromUs(us), [start, length](std::vector<uint8_t>& mem) {
    std::fill(mem.begin() + start, mem.begin() + start + length, 0xFF);
  });
  clearWelWhenDone_ = true;
}

void SerialFlash::writeStatus(bool ewsr, int64_t now) {
  if (in_.size() != 2) return ignore();
  const bool wel = (status_ & kWel) != 0;
  bool allowed = false;
  switch (chip_.statusWrite) {
    case StatusWriteRule::NeedsWel: allowed = wel; break;
    case StatusWriteRule::NeedsEwsr: allowed = ewsr; break;
    case StatusWriteRule::EwsrOrWel: allowed = ewsr || wel; break;
  }
  if (!allowed) {
    array_.refuse(FlashOpKind::StatusWrite, 0, 1, now);
    return;
  }
  const uint8_t value = in_[1];
  const uint8_t mask = chip_.writableStatus;
  array_.start(FlashOpKind::StatusWrite, 0, 1, now, flashTicksFromUs(chip_.statusWriteUs),
               [this, value, mask](std::vector<uint8_t>&) {
                 status_ = uint8_t((status_ & ~mask) | (value & mask));
               });
  clearWelWhenDone_ = true;
  settleLocked(now);
}

void SerialFlash::aaiStart(int64_t now) {
  const size_t want = chip_.aai == AaiMode::Word ? 6 : 5;
  if (in_.size() != want) return ignore();
  uint32_t addr = address();
  if (chip_.aai == AaiMode::Word) addr &= ~1u;
  const uint32_t len = uint32_t(want - 4);
  if (!(status_ & kWel) || rangeProtected(addr, len)) {
    array_.refuse(FlashOpKind::Program, addr, len, now);
    return;
  }
  aaiActive_ = true;
  aaiProgram(addr, std::span<const uint8_t>(in_).subspan(4), now);
}

void SerialFlash::aaiContinue(int64_t now) {
  const size_t want = chip_.aai == AaiMode::Word ? 3 : 2;
  if (in_.size() != want) return ignore();
  const uint32_t len = uint32_t(want - 1);
  if (rangeProtected(aaiAddress_, len)) {
    array_.refuse(FlashOpKind::Program, aaiAddress_, len, now);
    return;
  }
  aaiProgram(aaiAddress_, std::span<const uint8_t>(in_).subspan(1), now);
}

void SerialFlash::aaiProgram(uint32_t addr, std::span<const uint8_t> bytes, int64_t now) {
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  array_.start(FlashOpKind::Program, addr, uint32_t(data.size()), now, flashTicksFromUs(chip_.programUs),
               [addr, data](std::vector<uint8_t>& mem) {
                 for (size_t i = 0; i < data.size() && addr + i < mem.size(); ++i) mem[addr + i] &= data[i];
               });
  aaiAddress_ = addr + uint32_t(data.size());
  if (aaiAddress_ >= chip_.size) {
    // The top of the array ends the sequence.
    aaiActive_ = false;
    clearWelWhenDone_ = true;
  }
}

uint8_t SerialFlash::status() {
  std::lock_guard lock(mutex_);
  return statusLocked(flashNow());
}

bool SerialFlash::busy() {
  std::lock_guard lock(mutex_);
  settleLocked(flashNow());
  return array_.busy();
}

bool SerialFlash::aaiActive() {
  std::lock_guard lock(mutex_);
  return aaiActive_;
}

int SerialFlash::ignoredCommands() {
  std::lock_guard lock(mutex_);
  return ignored_;
}

std::vector<uint8_t> spiTransaction(SpiDevice& device, std::span<const uint8_t> out, size_t receive) {
  std::vector<uint8_t> in;
  device.select();
  for (uint8_t b : out) device.transfer(b);
  for (size_t i = 0; i < receive; ++i) in.push_back(device.transfer(0x00));
  device.deselect();
  return in;
}

}  // namespace tarvo::sim
