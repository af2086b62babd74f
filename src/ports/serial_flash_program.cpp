// Erase, program and read back through the flash window, by the rules of the
// chip's family (serial_flash_rules.h).
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "os/clock.h"
#include "os/hi_timer.h"
#include "ports/serial_chip_table.h"
#include "ports/serial_flash.h"
#include "ports/serial_flash_rules.h"
#include "ports/serial_flash_sequence.h"

namespace tarvo {

namespace {
constexpr uint32_t kBlock = 256;
// A wait for a status value gives up after 3 s when the chip is not busy (a
// status that will never match); a chip still busy is waited for as long as
// the operation may take.
constexpr double kStatusWaitSeconds = 3.0;
constexpr double kUnprotectPauseMs = 1.0;
constexpr double kStatusWritePauseMs = 30.0;
constexpr double kWriteEnablePauseMs = 1.0;
// The reads: READ sends the address and answers data right after it; FAST
// READ answers one dummy byte first.
constexpr uint16_t kReadSend = 4;
constexpr uint16_t kReadDataAt = 4, kFastReadDataAt = 5;
// Page program: opcode, address, 256 data bytes.
constexpr uint16_t kPageProgramSend = 4 + kBlock;

// While the chip is busy, the next status poll waits a 64th of the time
// waited so far: an operation is seen to end at most 1.6 % late, and a long
// erase costs a few hundred polls instead of a busy core. Erases are polled
// at most once a millisecond from the start; pauses too short for a sleep to
// keep (page programs, status writes) are left out: those polls run back to
// back, as each already takes some 30 register accesses.
constexpr double kPollPauseFraction = 1.0 / 64.0;
constexpr double kShortestPollPauseSeconds = 100e-6;
constexpr double kErasePollPauseSeconds = 1e-3;
void pauseWhileBusy(double elapsedSeconds, bool erasing) {
  double pause = elapsedSeconds * kPollPauseFraction;
  if (erasing && pause < kErasePollPauseSeconds) pause = kErasePollPauseSeconds;
  if (pause >= kShortestPollPauseSeconds) processClock().sleepMs(pause * 1000.0);
}
}  // namespace

void SerialFlashSequence::failWait(int32_t busyCode) {
  fail(window_->lost() ? kSerialNoAnswer : busyCode);
}

void SerialFlashSequence::command(uint8_t opcode) {
  s_.command = opcode;
  window_->write(kWindowOpcode, opcode);
}

void SerialFlashSequence::writeAddress(uint32_t address) {
  window_->write(kWindowAddress, uint8_t(address >> 16));
  window_->write(kWindowAddress + 1, uint8_t(address >> 8));
  window_->write(kWindowAddress + 2, uint8_t(address));
}

void SerialFlashSequence::send(uint16_t count, uint16_t receive) {
  window_->transaction(count, receive);
  window_->endTransaction();
}

void SerialFlashSequence::writeEnable() {
  command(spi::kWriteEnable);
  send(1);
}

void SerialFlashSequence::writeDisable() {
  command(spi::kWriteDisable);
  send(1);
}

uint8_t SerialFlashSequence::readStatus() {
  command(spi::kReadStatus);
  send(1, 1);
  return window_->read(kWindowAddress);
}

// Polls the status register until it reads `value` (the whole byte). Gives up
// after 3 s unless the chip is still busy; a busy chip is waited for up to
// `busySeconds` (longer only for erases), and false comes back only when it
// is busy still. A lost window ends the wait at once (false).
bool SerialFlashSequence::waitFlashStatus(uint8_t value, double busySeconds) {
  HiTimer stopwatch;
  stopwatch.Start(true);
  command(spi::kReadStatus);
  for (;;) {
    send(1, 1);
    const uint8_t status = window_->read(kWindowAddress);
    if (window_->lost()) return false;
    if (status == value) return true;
    const double elapsed = stopwatch.LapSeconds();
    const bool busy = (status & spi::kBusy) != 0;
    if (elapsed > kStatusWaitSeconds && (!busy || elapsed > busySeconds)) return !busy;
    if (busy) pauseWhileBusy(elapsed, busySeconds > kStatusWaitSeconds);
  }
}

bool SerialFlashSequence::waitNotBusy(double seconds) {
  HiTimer stopwatch;
  stopwatch.Start(true);
  for (;;) {
    const uint8_t status = readStatus();
    if (window_->lost()) return false;
    if ((status & spi::kBusy) == 0) return true;
    const double elapsed = stopwatch.LapSeconds();
    if (elapsed > seconds) return false;
    pauseWhileBusy(elapsed, true);
  }
}

void SerialFlashSequence::unprotect(const SerialFamilyRule& rule) {
  if (rule.unprotect == Unprotect::EnableWriteStatus) {
    command(spi::kEnableWriteStatus);
    send(1);
  } else {
    writeEnable();
  }
  HiTimer timer;
  timer.WaitMilliseconds(kUnprotectPauseMs);
  command(spi::kWriteStatus);
  window_->write(kWindowAddress, 0);
  send(2);
  timer.WaitMilliseconds(kStatusWritePauseMs);
  readStatus();
}

bool SerialFlashSequence::sectorErase(uint32_t address, uint8_t opcode) {
  writeEnable();
  waitFlashStatus(spi::kWriteEnabled, kStatusWaitSeconds);
  command(opcode);
  writeAddress(address);
  send(4);
  if (waitFlashStatus(0, chip_limits::kSectorEraseSeconds)) return true;
  failWait(kSerialChipBusy);
  return false;
}

bool SerialFlashSequence::eraseSectors(const SerialFamilyRule& rule) {
  if (rule.walk == SectorWalk::BootBlocks) {
    // The small blocks of a boot-block chip first, then every 64 KiB block.
    for (uint32_t address : {0x0000u, 0x1000u, 0x2000u, 0x4000u, 0x8000u})
      if (!sectorErase(address, rule.sectorOpcode)) return false;
    for (uint32_t address = 0x10000; address < s_.flashSize; address += 0x10000)
      if (!sectorErase(address, rule.sectorOpcode)) return false;
    return true;
  }
  const uint32_t sector = s_.chip->sectorSize != 0 ? s_.chip->sectorSize : s_.flashSize;
  for (uint32_t address = 0; address < s_.flashSize; address += sector)
    if (!sectorErase(address, rule.sectorOpcode)) return false;
  return true;
}

bool SerialFlashSequence::chipErase(const SerialFamilyRule& rule) {
  if (rule.lead != ChipEraseLead::None) {
    // SST: EWSR before the status write; Macronix sends its last command (a
    // status read) in that place, and its status write, without WREN, is
    // ignored by the chip (the unprotect before has cleared the status).
    command(rule.lead == ChipEraseLead::EnableWriteStatus ? spi::kEnableWriteStatus : s_.command);
    send(1);
    command(spi::kWriteStatus);
    window_->write(kWindowAddress, 0);
    send(2);
    waitFlashStatus(0, kStatusWaitSeconds);
  }
  writeEnable();
  if (rule.pauseBeforeChipErase) HiTimer().WaitMilliseconds(kWriteEnablePauseMs);
  waitFlashStatus(spi::kWriteEnabled, kStatusWaitSeconds);
  command(rule.chipEraseOpcode);
  send(1);
  if (waitFlashStatus(0, chip_limits::kChipEraseSeconds)) return true;
  failWait(kSerialChipBusy);
  return false;
}

bool SerialFlashSequence::erase(const SerialFamilyRule& rule) {
  switch (rule.unprotect) {
    case Unprotect::None: break;
    case Unprotect::WriteEnable:
    case Unprotect::EnableWriteStatus: unprotect(rule); break;
    case Unprotect::ClearStatus:
      if (!waitNotBusy(chip_limits::kAnyOperationSeconds)) {
        failWait(kSerialChipBusy);
        return false;
      }
      writeEnable();
      command(spi::kWriteStatus);
      window_->write(kWindowAddress, 0);
      send(2);
      if (!waitNotBusy(chip_limits::kStatusWriteSeconds)) {
        failWait(kSerialChipBusy);
        return false;
      }
      break;
  }
  if (rule.alwaysSectors || s_.flashSize == kLargeFlash) return eraseSectors(rule);
  return chipErase(rule);
}

void SerialFlashSequence::pageProgram(uint32_t address, const uint8_t* data) {
  command(spi::kPageProgram);
  writeAddress(address);
  for (uint16_t i = 0; i < kBlock; ++i) window_->write(uint16_t(kWindowData + i), data[i]);
  send(kPageProgramSend);
}

// SST auto address increment: the first command carries the address, the
// following ones only data; WRDI ends the sequence. Chips with the word
// command take two bytes per command, the others one. Each command programs
// at chip select release, and the chip takes no other command (WRDI neither)
// until that ends: the next one is clocked in no sooner than the datasheet's
// longest program time after it (the window traffic in between usually takes
// longer already).
void SerialFlashSequence::byteSequenceProgram(uint32_t address, const uint8_t* data) {
  const bool word = UsesWordAai(s_.chip->maker, s_.chip->device, s_.flashSize);
  const uint8_t opcode = word ? spi::kAaiWord : spi::kAaiByte;
  const uint32_t step = word ? 2 : 1;
  Clock& clock = processClock();
  const int64_t programTicks = clock.ticksFromMs(word ? chip_limits::kWordProgramMs : chip_limits::kByteProgramMs);
  int64_t programEnd = 0;
  auto sendAfterProgram = [&](uint16_t count) {
    if (clock.now() < programEnd) clock.waitUntil(programEnd, {});
    send(count);
    programEnd = clock.now() + programTicks;
  };

  command(opcode);
  writeAddress(address);
  for (uint32_t i = 0; i < step; ++i) window_->write(uint16_t(kWindowData + i), data[i]);
  sendAfterProgram(uint16_t(4 + step));
  for (uint32_t at = step; at < kBlock; at += step) {
    command(opcode);
    for (uint32_t i = 0; i < step; ++i) window_->write(uint16_t(kWindowAddress + i), data[at + i]);
    sendAfterProgram(uint16_t(1 + step));
  }
  command(spi::kWriteDisable);
  sendAfterProgram(1);
}

void SerialFlashSequence::readBlock(const SerialFamilyRule& rule, uint32_t address) {
  const bool fast = rule.readOpcode == spi::kFastRead;
  command(rule.readOpcode);
  writeAddress(address);
  send(kReadSend, uint16_t(fast ? kBlock + 4 : kBlock));
  const uint16_t first = fast ? kFastReadDataAt : kReadDataAt;
  for (uint16_t i = 0; i < kBlock; ++i) s_.blockBuffer[i] = window_->read(uint16_t(first + i));
}

bool SerialFlashSequence::readBack(const SerialFamilyRule& rule, uint32_t address, const uint8_t* data,
                                   uint32_t length) {
  readBlock(rule, address);
  return std::equal(data, data + length, s_.blockBuffer.begin());
}

bool SerialFlashSequence::backupChip(const SerialFamilyRule& rule) {
  report(serial_text::kBackup);
  char chip[96];
  std::snprintf(chip, sizeof chip, "%02X %02X (serial chip table), %u bytes %s", unsigned(s_.chip->maker),
                unsigned(s_.chip->device), unsigned(s_.flashSize),
                s_.chip->size != 0 ? "from the table" : "taken: the table gives no size");
  const char* method = rule.readOpcode == spi::kFastRead
                           ? "serial flash FAST READ (0Bh) through the flash-mode window, 256 bytes a transaction"
                           : "serial flash READ (03h) through the flash-mode window, 256 bytes a transaction";
  std::vector<uint8_t> content(s_.flashSize);
  for (uint32_t address = 0; address < s_.flashSize; address += kBlock) {
    readBlock(rule, address);
    // A drive that stopped answering gave no content: nothing is saved.
    if (window_->lost()) return false;
    std::copy_n(s_.blockBuffer.begin(), std::min(kBlock, s_.flashSize - address), content.begin() + address);
  }
  return d_.backupSink({content, method, chip, {}}).saved;
}

bool SerialFlashSequence::ProgramImage() {
  const SerialFamilyRule* rule = SerialFamilyRuleFor(s_.family);
  if (rule == nullptr || !rule->supported) {
    fail(kSerialCannotErase);
    return false;
  }
  // The backup is read before the first command that changes the chip.
  if (d_.backupSink && !backupChip(*rule)) {
    failWait(kSerialBackupFailed);
    return false;
  }
  if (s_.chip->kind == SerialChipKind::Serial && !erase(*rule)) return false;

  const uint32_t total = uint32_t(s_.imageSize);
  uint32_t address = 0;
  s_.position = 0;
  if (d_.progressCallback) d_.progressCallback(0);
  std::array<uint8_t, kBlock> block;
  while (s_.position < total) {
    // The last block of an image that is not a whole number of blocks is
    // filled up with erased bytes.
    const uint32_t length = std::min(kBlock, total - s_.position);
    block.fill(0xFF);
    std::copy_n(s_.image + s_.position, length, block.begin());

    writeEnable();
    waitFlashStatus(spi::kWriteEnabled, kStatusWaitSeconds);
    if (rule->program == ProgramKind::PageProgram) {
      pageProgram(address, block.data());
    } else {
      byteSequenceProgram(address, block.data());  // ends with WRDI
    }
    waitFlashStatus(0, kStatusWaitSeconds);

    // A block read from a drive that stopped answering proves nothing
    // (a block of FFh would compare equal).
    const bool same = readBack(*rule, address, block.data(), length);
    if (window_->lost() || !same) {
      failWait(kSerialReadBack);
      return false;
    }
    address += kBlock;
    s_.position += length;
    if (d_.progressCallback) d_.progressCallback(int(uint64_t(s_.position) * 100 / total));
  }
  return true;
}

}  // namespace tarvo
