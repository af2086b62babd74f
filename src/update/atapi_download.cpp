#include "update/atapi_download.h"

#include <algorithm>
#include <cstring>

#include "atapi/atapi_device.h"
#include "atapi/command_codes.h"
#include "common/bytes.h"
#include "os/clock.h"
#include "release/release_data.h"

namespace tarvo {

namespace {
constexpr uint32_t kPieceSize = 4096;              // banked flash: pieces of WRITE BUFFER
constexpr double kAfterFlashPauseMs = 1000;        // the drive settles after its commit
constexpr double kHandshakeReadySeconds = 60;
constexpr double kVerifyReadySeconds = 30;
constexpr uint32_t kVerifyBlock = 128;             // DF 83 reads 128 bytes
constexpr uint32_t kBlocksPerBank = 512;           // 64 KiB banks
// Flash bytes a drive may read as 0 where the image differs (its own data area).
constexpr uint32_t kZeroWindowStart = 0x2000, kZeroWindowEnd = 0x3FFF;
constexpr uint32_t kLayoutReply = 128;             // DF 11 01
constexpr uint32_t kModelEntryReply = 32;          // F0: its reply is not examined
constexpr size_t kAccessCodeLength = 9;            // F0 bytes 2..10
// FA byte 5: which block of the image this is.
constexpr uint8_t kFirstBlock = 0x00, kLastBlock = 0x10, kMiddleBlock = 0xFF;
}  // namespace

bool download128K(AtapiDevice& device, const uint8_t* image, uint32_t size, bool wholeFlash) {
  if (device.ReadFlashId()) return device.FlashBanks(image, size, kPieceSize, wholeFlash);
  return device.FlashLegacy(image, size);
}

bool standardDownload(AtapiDevice& device, const uint8_t* image, uint32_t size, bool wholeFlash, bool handshake) {
  if (!device.ProfileFlash(image, size, wholeFlash)) return false;
  processClock().sleepMs(kAfterFlashPauseMs);
  if (handshake) {
    device.WaitReady(kHandshakeReadySeconds);
    device.PostFlashHandshake();
  }
  return true;
}

bool modelImageAcceptable(std::span<const uint8_t> image) {
  if (image.size() < kModelTailBytes) return false;
  if ((image.size() + kModelBlockSize - 1) / kModelBlockSize > kModelMaxBlocks) return false;
  return std::all_of(image.end() - kModelTailBytes, image.end(), [](uint8_t b) { return b >= 20 && b <= 126; });
}

uint32_t modelChecksum(std::span<const uint8_t> image) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= image.size(); i += 4) sum += getBE32(&image[i]);
  return sum;
}

bool modelDownload(AtapiDevice& device, std::span<const uint8_t> image) {
  if (!modelImageAcceptable(image)) return false;

  // Download-mode entry: F0 00, access code, AA; 32 bytes in, outcome ignored.
  uint8_t entry[12] = {scsi::kModelDownloadEntry, 0x00};
  const std::string_view code = release::downloadAccessCode();
  std::memcpy(entry + 2, code.data(), std::min(code.size(), kAccessCodeLength));
  entry[11] = scsi::kModelCdbEnd;
  device.SendCommand(entry, ScsiDirection::In, kModelEntryReply);

  const uint32_t sum = modelChecksum(image);
  const uint32_t blocks = uint32_t((image.size() + kModelBlockSize - 1) / kModelBlockSize);
  for (uint32_t k = 0; k < blocks; ++k) {
    const size_t offset = size_t(k) * kModelBlockSize;
    const size_t n = std::min<size_t>(kModelBlockSize, image.size() - offset);
    // A short last block goes out padded with what the buffer still holds.
    std::memcpy(device.OutData(), image.data() + offset, n);
    uint8_t cdb[12] = {scsi::kModelDownloadBlock};
    putBE32(cdb + 1, sum);
    cdb[5] = k == 0 ? kFirstBlock : (k == blocks - 1 ? kLastBlock : kMiddleBlock);
    cdb[6] = 0x01;
    putBE32(cdb + 7, sum);
    cdb[11] = scsi::kModelCdbEnd;
    if (!device.SendCommand(cdb, ScsiDirection::Out, kModelBlockSize)) return false;
  }
  return true;
}

namespace {

struct ReservedRange {
  bool exists = false;
  uint32_t start = 0, end = 0;
};

// The range the drive keeps on a plain commit, from its layout reply. Only
// bytes the drive actually sent are read: an end entry past them makes the
// reply unusable, like a failed query (range 0..0).
ReservedRange reservedRange(AtapiDevice& device) {
  const ReservedRange failed{true, 0, 0};
  if (!device.ReadFlashLayout()) return failed;
  const uint32_t received = std::min(device.transferred(), kLayoutReply);
  if (received < 2) return failed;
  const uint8_t* reply = device.InData();
  const uint32_t n = uint32_t(reply[0]) + reply[1];
  if (n == 0) return {};
  const uint32_t endOffset = 8 * (n - 1) + 6;
  if (endOffset + 4 > received) return failed;
  return {true, getBE32(reply + 2), getBE32(reply + endOffset)};
}

// Compares image bytes [base, base + count) with the drive's reply.
bool blockMatches(std::span<const uint8_t> image, uint32_t base, uint32_t count, const uint8_t* read,
                  const ReservedRange& range) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t p = base + k;
    if (range.exists && range.start <= p && p <= range.end) continue;
    if (image[p] == read[k]) continue;
    if (p >= kZeroWindowStart && p <= kZeroWindowEnd && read[k] == 0) continue;
    return false;
  }
  return true;
}

}  // namespace

bool verifyFlash(AtapiDevice& device, std::span<const uint8_t> image, bool wholeFlash) {
  device.WaitReady(kVerifyReadySeconds);
  const ReservedRange range = wholeFlash ? ReservedRange{} : reservedRange(device);
  // Whole blocks, then the trailing part shorter than a block, which is read
  // as a whole block and compared as far as the image goes.
  const uint32_t size = uint32_t(image.size());
  const uint32_t blocks = (size + kVerifyBlock - 1) / kVerifyBlock;
  for (uint32_t j = 0; j < blocks; ++j) {
    const uint32_t base = j * kVerifyBlock;
    if (j / kBlocksPerBank > 0xFF) return false;  // past the last addressable bank
    if (!device.ReadFlashBlock(uint8_t(j / kBlocksPerBank), uint16_t((j % kBlocksPerBank) * kVerifyBlock)))
      return false;
    // A short reply would leave older buffer bytes in its place.
    if (device.transferred() < kVerifyBlock) return false;
    const uint32_t count = std::min(kVerifyBlock, size - base);
    if (!blockMatches(image, base, count, device.InData(), range)) return false;
  }
  return true;
}

}  // namespace tarvo
