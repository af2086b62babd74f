// The port-level flash sequence of the MTK path: the drive taken away from the
// system, the controller timing and DMA mode kept and restored around the
// write or the dump, the chip identified through the driver, an optional range
// of the drive's own content kept, and the image written and verified in
// 128-byte chunks. Every wait is a bounded poll of a driver request.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "mtk/mtk_chip_table.h"
#include "mtk/mtk_driver.h"
#include "mtk/mtk_flash_results.h"
#include "os/clock.h"
#include "os/hi_timer.h"

namespace tarvo {

namespace {

constexpr uint8_t kOperationDump = 1;
constexpr uint8_t kOperationWrite = 2;

// ATA identify data (ATA/ATAPI-6): word 63 multiword DMA, word 88 Ultra DMA;
// the high byte of each says which mode is selected.
constexpr size_t kIdentifySize = 512;
constexpr size_t kMultiwordSelected = 63 * 2 + 1;
constexpr size_t kUltraSelected = 88 * 2 + 1;
// SET FEATURES 03h transfer mode values (ATA/ATAPI-6 table 45).
constexpr uint8_t kModeMultiwordDma = 0x20;
constexpr uint8_t kModeUltraDma = 0x40;

// Sends `request` until its status is non-zero: at most `repeats` + 1 requests
// in all, `pauseMs` apart. True at the first non-zero status.
template <typename Request>
bool poll(int repeats, double pauseMs, Request&& request) {
  for (int sent = 0;; ++sent) {
    if (request() != 0) return true;
    if (sent == repeats) return false;
    processClock().sleepMs(pauseMs);
  }
}

void pause(double ms) {
  HiTimer timer;
  timer.WaitMilliseconds(ms);
}

uint8_t highestBit(uint8_t value) {
  uint8_t bit = 0;
  for (uint8_t b = 0; b < 8; ++b)
    if (value & (1u << b)) bit = b;
  return bit;
}

uint32_t roundUpToChunk(uint32_t n) { return (n + kMtkChunk - 1) / kMtkChunk * kMtkChunk; }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void MtkDriver::PrepareFlash(MTKFLASH_PARAMETER parameter) {
  dumpFileName = std::move(parameter.dumpFileName);
  length = parameter.length;
  operation = parameter.writeOperation ? kOperationWrite : kOperationDump;
  preserve = parameter.preserve;
  preserveStart = parameter.preserveStart;
  preserveLength = parameter.preserveLength;
  onProgress = std::move(parameter.onProgress);
  onMessage = std::move(parameter.onMessage);
  backupSink = std::move(parameter.backup);

  // The sequence works on its own copy: the last chunk is always a full 128
  // bytes (the padding is FFh, what an erased chip holds), and the preserve
  // step copies the drive's bytes into it. An image that the 32 banks cannot
  // address, or none at all, is not copied; RunFlash refuses it.
  imageCopy.clear();
  imageBanks.fill(nullptr);
  if (operation != kOperationWrite || !parameter.image || length == 0 || length > kMtkMaxImage) return;
  uint64_t size = roundUpToChunk(length);
  if (preserve) {
    const uint64_t preserveEnd = std::min<uint64_t>(uint64_t(preserveStart) + preserveLength, kMtkMaxImage);
    size = std::max<uint64_t>(size, roundUpToChunk(uint32_t(preserveEnd)));
  }
  imageCopy.assign(size_t(size), 0xFF);
  std::copy(parameter.image, parameter.image + length, imageCopy.begin());
  for (uint32_t bank = 0; bank < kMtkBanks && bank * kMtkBankSize < imageCopy.size(); ++bank)
    imageBanks[bank] = imageCopy.data() + size_t(bank) * kMtkBankSize;
}

void MtkDriver::RunFlash() {
  result_ = kMtkResultOk;
  // A write without a usable image fails before the drive is touched.
  if (operation == kOperationWrite && imageCopy.empty()) {
    result_ = kMtkResultImageRejected;
    return;
  }
  report("Stop CDROM ...");
  StopCdromDevices();
  report("DetectSiSChip ...");
  DetectSiSChip();
  report("RecordPCIData ...");
  RecordPCIData();
  report("SetSiSTimming ...");
  SetSiSTiming();
  pause(1000);
  report("UpdateMessage ...");
  // Waits for the drive; the sequence goes on whether or not it answered.
  poll(1000, 50, [this] { return SelectDriveStatus(int(selectedSlot)); });
  report("GetDMAMode ...");
  GetDMAMode();
  report("WriteCmd ...");
  result_ = operation == kOperationDump ? DumpFlash() : WriteImage();

  // The restore runs whatever the outcome.
  report("RestorePCIData ...");
  RestorePCIData();
  report("ResetDevice ...");
  poll(16, 50, [this] { return MtkResetDevice(); });
  pause(3000);
  report("SetDMAMode ...");
  SetDMAMode();
  pause(1000);
  ScanDrives();
  if (isNT) StartCdromDevices();
}

void MtkDriver::report(const char* text) {
  if (onMessage) onMessage(text);
}

void MtkDriver::GetDMAMode() {
  std::array<uint8_t, kIdentifySize> identify{};
  if (!poll(128, 50, [&] { return MtkReadIdentify(identify.data()); })) return;
  multiwordDmaActive = identify[kMultiwordSelected] != 0;
  multiwordDmaMode = multiwordDmaActive ? highestBit(identify[kMultiwordSelected]) : 0;
  ultraDmaActive = identify[kUltraSelected] != 0;
  ultraDmaMode = ultraDmaActive ? highestBit(identify[kUltraSelected]) : 0;
}

void MtkDriver::SetDMAMode() {
  if (!multiwordDmaActive && !ultraDmaActive) return;
  // Multiword DMA wins when both were selected.
  const uint8_t mode = multiwordDmaActive ? uint8_t(kModeMultiwordDma | multiwordDmaMode)
                                          : uint8_t(kModeUltraDma | ultraDmaMode);
  poll(10000, 500, [&] { return MtkSetTransferMode(mode); });
}

void MtkDriver::enterFlash() {
  // The operations go on whatever the outcome.
  poll(16, 50, [this] { return MtkEnterFlash(); });
}

bool MtkDriver::IdentifyFlash() {
  secondTry = false;
  uint32_t retry = 0;
  for (;;) {
    uint8_t maker = 0, device = 0;
    if (!poll(1000, 50, [&] { return MtkIdentifyFlash(retry, maker, device); })) return false;
    chipRow = uint8_t(findMtkChip(maker, device));
    chipKind = uint8_t(MtkChipTable[chipRow].kind);
    if (chipRow != kMtkUnknownChipRow) return true;
    if (secondTry) return false;
    secondTry = true;
    retry = 1;
  }
}

uint8_t& MtkDriver::imageByte(uint32_t offset) { return imageBanks[offset / kMtkBankSize][offset % kMtkBankSize]; }

bool MtkDriver::readBlock(uint32_t offset) {
  return poll(1000, 500, [&] { return MtkReadFlashBlock(offset, readBuffer.data()); });
}

bool MtkDriver::readFlashByte(uint32_t address, uint8_t& data) {
  return poll(1000, 50, [&] { return MtkReadFlashByte(address, data); });
}

bool MtkDriver::writeChunk(uint32_t address) {
  const uint8_t* data = imageBanks[currentBank] + offsetInBank;
  switch (MtkChipKind(chipKind)) {
    case MtkChipKind::PageWrite: return poll(1000, 500, [&] { return MtkWritePage(address, data); });
    case MtkChipKind::EraseThenByte: return poll(1000, 500, [&] { return MtkWriteBytes(address, data); });
  }
  return false;
}

bool MtkDriver::verifyChunk(uint32_t address) {
  const uint8_t* expected = imageBanks[currentBank] + offsetInBank;
  for (uint32_t i = 0; i < kMtkChunk; ++i) {
    uint8_t data = 0;
    if (!readFlashByte(address + i, data)) return false;
    if (data == expected[i]) continue;
    // A second look before the chunk counts as different.
    if (!readFlashByte(address + i, data)) return false;
    if (data != expected[i]) return false;
  }
  return true;
}

uint8_t MtkDriver::WriteImage() {
  enterFlash();
  if (!IdentifyFlash()) return kMtkResultUnknownChip;
  const MtkChipRow& chip = MtkChipTable[chipRow];
  // An image longer than the chip would wrap around onto its start.
  if (length > chip.size) return kMtkResultImageRejected;
  // Nothing below reads the chip after it has changed: the backup comes first.
  if (backupSink && !backupChip()) return kMtkResultBackupFailed;

  if (preserve) {
    const uint64_t end = uint64_t(preserveStart) + preserveLength;
    if (end > chip.size) return kMtkResultPreserveTooLong;
    // The kept bytes go back into the chip as read, and are verified against
    // that copy: a read spoiled on its way (a bad transfer, a chip without
    // power answering FFh) would be written back as the drive's own. Each
    // block is read twice and the reads must agree, and the chip must still
    // answer as itself after the range; else nothing is changed.
    for (uint32_t address = preserveStart; address < end; address += kMtkBlock) {
      if (!readBlock(address)) return kMtkResultReadBlockFailed;
      const auto first = readBuffer;
      if (!readBlock(address) || readBuffer != first) return kMtkResultReadBlockFailed;
      for (uint32_t n = 0; n < kMtkBlock && address + n < end; ++n) imageByte(address + n) = readBuffer[n];
    }
    const uint8_t row = chipRow;
    if (!IdentifyFlash() || chipRow != row) return kMtkResultReadBlockFailed;
  }

  if (chip.kind == MtkChipKind::EraseThenByte && !poll(1000, 100, [this] { return MtkEraseFlash(); }))
    return kMtkResultEraseFailed;

  // The erase takes the whole chip: a kept range past the image is written
  // back too (the copy holds the drive's bytes there, FFh in between), or the
  // drive would lose it while the flash reports success. A chip without an
  // erase keeps it untouched.
  uint32_t total = length;
  if (preserve && chip.kind == MtkChipKind::EraseThenByte)
    total = std::max(total, uint32_t(std::min<uint64_t>(uint64_t(preserveStart) + preserveLength, imageCopy.size())));

  currentBank = 0;
  offsetInBank = 0;
  uint32_t address = 0;
  if (onProgress) onProgress(0);
  report("Updating ...");
  for (uint32_t written = 0; written < total; written += kMtkChunk) {
    for (int attempt = 0;; ++attempt) {
      if (!writeChunk(address)) {
        if (attempt == kMtkChunkAttempts - 1) return kMtkResultWriteFailed;
        continue;
      }
      if (!verifyChunk(address)) {
        if (attempt == kMtkChunkAttempts - 1) return kMtkResultVerifyFailed;
        continue;
      }
      break;
    }
    address += kMtkChunk;
    offsetInBank = uint16_t(offsetInBank + kMtkChunk);
    if (offsetInBank == kMtkBankSize) {
      offsetInBank = 0;
      ++currentBank;
    }
    // The padded last chunk takes the address past the length: 100 at most.
    if (onProgress) onProgress(int(std::min<uint64_t>(uint64_t(address) * 100 / total, 100)));
  }
  return kMtkResultOk;
}

bool MtkDriver::backupChip() {
  const MtkChipRow& chip = MtkChipTable[chipRow];
  char text[96];
  std::snprintf(text, sizeof text, "%.*s (%02X %02X, chip table row %u), size from the chip table",
                int(chip.name.size()), chip.name.data(), unsigned(chip.maker), unsigned(chip.device),
                unsigned(chipRow));
  const char* method = "MTK driver flash block reads of 256 bytes";
  report("Backup ...");
  std::vector<uint8_t> content(chip.size);
  for (uint32_t offset = 0; offset < chip.size; offset += kMtkBlock) {
    if (!readBlock(offset)) {
      char where[64];
      std::snprintf(where, sizeof where, "the flash read stopped at 0x%X of 0x%X", unsigned(offset),
                    unsigned(chip.size));
      return backupSink({{}, method, text, where}).saved;
    }
    const uint32_t n = std::min(kMtkBlock, chip.size - offset);
    std::copy_n(readBuffer.begin(), n, content.begin() + offset);
  }
  return backupSink({content, method, text, {}}).saved;
}

uint8_t MtkDriver::DumpFlash() {
  enterFlash();
  if (!IdentifyFlash()) return kMtkResultUnknownChip;
  // Nothing is read when there is nowhere to put it.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(dumpFileName.c_str(), "wb"));
  if (!file) return kMtkResultDumpFileFailed;
  const uint32_t size = MtkChipTable[chipRow].size;
  for (uint32_t offset = 0; offset < size; offset += kMtkBlock) {
    if (!readBlock(offset)) return kMtkResultReadBlockFailed;
    if (std::fwrite(readBuffer.data(), 1, kMtkBlock, file.get()) != kMtkBlock) return kMtkResultDumpFileFailed;
  }
  if (std::fclose(file.release()) != 0) return kMtkResultDumpFileFailed;
  return kMtkResultOk;
}

}  // namespace tarvo
