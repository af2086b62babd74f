#include "update/atapi_backup.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "atapi/atapi_device.h"
#include "atapi/flash_chip_table.h"

namespace tarvo {

namespace {
constexpr double kReadySeconds = 30;
constexpr uint32_t kBlock = 128;          // DF 83 answers 128 bytes
constexpr uint32_t kBlocksPerBank = 512;  // 64 KiB banks
constexpr uint32_t kBanks = 256;          // the bank is one CDB byte
constexpr const char* kMethod = "ATAPI flash-block reads (DF 83) of 128 bytes";
constexpr uint32_t kMaxSize = kBlock * kBlocksPerBank * kBanks;

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", unsigned(value));
  return text;
}
}  // namespace

BackupOutcome backupAtapiFlash(AtapiDevice& device, uint32_t imageSize, const BackupSink& sink) {
  device.WaitReady(kReadySeconds);
  uint32_t size = 0;
  std::string chip;
  if (device.ReadFlashId()) {
    const uint8_t* id = device.InData();
    char text[64];
    const int row = FindChip(id[0], id[1], id[2], id[3]);
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", id[0], id[1], id[2], id[3]);
    chip = text;
    size = ChipSize(row);
    if (row >= 0) chip += " (chip table row " + std::to_string(row) + ")";
    if (size != 0) chip += ", size from the chip table";
  } else {
    chip = "not reported by the drive";
  }
  if (size == 0) {
    size = imageSize;
    chip += "; its size is not known: read over the image's size, the part the flash overwrites";
  }
  if (size == 0 || size > kMaxSize) return sink({{}, kMethod, chip, "the flash size " + hex(size) + " cannot be read"});

  std::vector<uint8_t> flash(size);
  const uint32_t blocks = (size + kBlock - 1) / kBlock;
  for (uint32_t j = 0; j < blocks; ++j) {
    const uint32_t base = j * kBlock;
    if (!device.ReadFlashBlock(uint8_t(j / kBlocksPerBank), uint16_t((j % kBlocksPerBank) * kBlock)) ||
        device.transferred() < kBlock)
      return sink({{}, kMethod, chip, "the flash read stopped at " + hex(base) + " of " + hex(size)});
    const uint32_t count = std::min(kBlock, size - base);
    std::copy_n(device.InData(), count, flash.begin() + base);
  }
  return sink({flash, kMethod, chip, {}});
}

}  // namespace tarvo
