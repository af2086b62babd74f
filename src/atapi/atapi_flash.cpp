// The flash protocol over ATAPI: profile upload, image streaming with
// read-back, commits (plain, whole, banked), the legacy F2 download and the
// post-flash handshake. The entries that may send release data to a drive are
// guarded: a build with placeholder release data refuses them on a real host.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "atapi/atapi_device.h"
#include "atapi/command_codes.h"
#include "atapi/flash_chip_table.h"
#include "common/bytes.h"
#include "release/release_data.h"

namespace tarvo {

using namespace scsi;

namespace {
constexpr uint32_t kUploadArea = 32 * 1024;  // cleared before each profile upload
constexpr uint32_t kH8Header = 4;     // maker, device, 00, platform
constexpr uint32_t k8051Header = 6;   // the same and the profile size
constexpr uint32_t kH8ProfileOffset = 0x80000;  // drive buffer offset of an H8/300H profile
constexpr uint32_t kMaxBufferOffset = 0xFFFFFF;  // 24-bit offsets in the CDBs
constexpr uint32_t kLegacyBlock = 4096;         // F2 03 block
constexpr uint32_t kBankSize = 0x10000;         // one bank of a banked flash
constexpr int kAttempts = 3;                    // write attempts per operation
// The pauses before a commit: the drive finishes its buffer writes.
constexpr double kCommitPauseSeconds = 3.0;
constexpr double kBankCommitPauseSeconds = 1.0;
constexpr int kHandshakePage = 128;            // DF 00 0A page
constexpr uint32_t kHandshakeAnswerAt = 34;    // answer bytes in the written page
}  // namespace

// ---- Profiles and the upload image ----

const uint8_t* AtapiDevice::LoadProfile(int row) {
  const uint16_t size = ProfileSize(row);
  const uint32_t offset = ProfileOffset(row);
  const auto store = release::profileStore();
  if (!outData || row < 0 || row >= kFlashChipRows || size > outCapacity || offset > store.size() ||
      store.size() - offset < size)
    return nullptr;
  std::memcpy(outData.get(), store.data() + offset, size);
  return outData.get();
}

uint32_t AtapiDevice::BuildUploadImage(int row) {
  const uint32_t size = ProfileSize(row);
  if (size == 0 || !outData || !inData) return 0;
  std::memset(outData.get(), 0, kUploadArea);
  if (!LoadProfile(row)) return 0;
  // The profile goes to the scratch copy in InData, then behind the header.
  std::memcpy(inData.get(), outData.get(), size);
  std::memset(outData.get(), 0, kUploadArea);
  // Header: the identification as the row holds it; 8051 profiles add their size.
  const FlashChipRow& r = FlashChipTable[size_t(row)];
  uint8_t* out = outData.get();
  out[0] = r.maker;
  out[1] = r.device;
  out[2] = r.byte2;
  out[3] = r.platform;
  const uint32_t header = isH8Row(row) ? kH8Header : k8051Header;
  if (header == k8051Header) putBE16(out + 4, uint16_t(size));
  std::memcpy(out + header, inData.get(), size);
  const uint32_t padded = size + (size & 1);
  if (r.flags & kFlashChipBareLength) return padded;
  return padded + header;
}

// ---- The placeholder guard ----

bool AtapiDevice::FlashAllowed() {
  if (release::isPlaceholder() && !(host_ && host_->isSimulated())) {
    flashRefusal =
        "This build carries placeholder flash profiles instead of the drive maker's release data; "
        "it does not flash real drives.";
    return false;
  }
  flashRefusal.clear();
  return true;
}

// ---- Raw operations ----

std::string AtapiDevice::chipText() const {
  if (chipRow >= 0) return chipName(chipRow);
  if (chipId[0] | chipId[1] | chipId[2] | chipId[3]) return unknownChipName(chipId);
  return "no flash chip reported";
}

bool AtapiDevice::fail(const char* what) {
  flashFailure = std::string(what) + "; flash chip " + chipText();
  return false;
}

bool AtapiDevice::UploadProfile(bool& unknownChip) {
  unknownChip = false;
  chipRow = -1;
  std::memset(chipId, 0, sizeof chipId);
  if (!outData || !inData) return false;
  std::memset(outData.get(), 0, kUploadArea);
  if (!ReadFlashId()) return false;
  uint8_t id[4];
  std::memcpy(id, inData.get(), 4);
  std::memcpy(chipId, id, 4);
  const int row = FindChip(id[0], id[1], id[2], id[3]);
  if (row < 0) {
    unknownChip = true;
    return false;
  }
  chipRow = row;
  // BuildUploadImage loads the profile; a size of 0 has nothing to upload.
  const uint32_t length = BuildUploadImage(row);
  if (length == 0) return false;

  if (isH8Row(row)) return WriteDriveBuffer(kH8ProfileOffset, length, kBufferData);

  if (!transferSizeValid()) return false;
  const uint32_t piece = uint32_t(transferSize);
  std::memcpy(inData.get(), outData.get(), length);
  if (piece > length) return WriteDriveBuffer(0, length, kBufferLastProfile);
  uint32_t sent = 0;
  for (;;) {
    uint32_t n = piece;
    const bool last = sent + n >= length;
    if (last) n = length - sent;
    std::memmove(outData.get(), inData.get() + sent, n);
    if (!WriteDriveBuffer(sent, n, last ? kBufferLastProfile : kBufferData)) return false;
    sent += n;
    if (last) return true;
  }
}

bool AtapiDevice::WriteAndCompare(const uint8_t* image, uint32_t size) {
  if (!transferSizeValid() || !outData || !inData || (size > 0 && !image) || size > kMaxBufferOffset + 1)
    return false;
  const uint32_t piece = uint32_t(transferSize);
  const uint32_t pieces = (size + piece - 1) / piece;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool allEqual = true;
    for (uint32_t i = 0; i < pieces && allEqual; ++i) {
      const uint32_t offset = i * piece;
      const uint32_t length = (i == pieces - 1 && size % piece != 0) ? size % piece : piece;
      std::memset(outData.get(), 0, length);
      std::memset(inData.get(), 0, length);
      std::memcpy(outData.get(), image + offset, length);
      if (!WriteDriveBuffer(offset, length, kBufferData) || !ReadDriveBuffer(offset, length)) {
        allEqual = false;
        break;
      }
      if (std::memcmp(inData.get(), outData.get(), length) == 0) continue;
      for (uint32_t k = 0; k < length; ++k) {
        if (inData[k] != outData[k]) {
          char text[80];
          std::snprintf(text, sizeof text, "R = %.2x , W = %.2x , Pos = %d(%x)", unsigned(inData[k]),
                        unsigned(outData[k]), int(k), unsigned(k));
          lastDifference = text;
          allEqual = false;
          break;
        }
      }
    }
    if (allEqual) return true;
  }
  return false;
}

bool AtapiDevice::WriteBank(const uint8_t* image, uint32_t size, int bank, uint32_t pieceSize) {
  if (!image || !outData || !inData || pieceSize == 0 || pieceSize > kBufferSize) return false;
  const uint8_t* start = image;
  uint32_t length = size;
  if (bank >= 0) {
    // A bank is 64 KiB of the image; the image must hold it.
    const uint64_t bankStart = uint64_t(bank) * kBankSize;
    if (bankStart + kBankSize > size) return false;
    start = image + bankStart;
    length = kBankSize;
  }
  if (length > kMaxBufferOffset + 1) return false;
  const uint32_t pieces = length / pieceSize;
  if (pieces == 0) return false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool ok = true;
    for (uint32_t j = 0; j < pieces && ok; ++j) {
      std::memcpy(outData.get(), start + j * pieceSize, pieceSize);
      ok = WriteDriveBuffer(j * pieceSize, pieceSize, kBufferData);
    }
    for (uint32_t k = 0; k < pieces && ok; ++k) {
      ok = ReadDriveBuffer(k * pieceSize, pieceSize) &&
           std::memcmp(inData.get(), start + k * pieceSize, pieceSize) == 0;
    }
    if (ok) return true;
  }
  return false;
}

// ---- Guarded entries ----

bool AtapiDevice::ProfileFlash(const uint8_t* image, uint32_t size, bool wholeFlash) {
  if (!FlashAllowed()) return false;
  flashFailure.clear();
  SetCommandTimeout(kFlashTimeout);
  WaitReady(kFlashReadySeconds);
  StopUnit();
  bool unknownChip = false;
  UploadProfile(unknownChip);
  if (unknownChip) return fail("unknown flash chip, nothing was written");
  if (!WriteAndCompare(image, size)) return fail("the image did not reach the drive buffer intact");
  waitTimer.WaitSeconds(kCommitPauseSeconds);
  if (!WriteDriveBuffer(0, 0, wholeFlash ? kBufferCommitWhole : kBufferCommit)) return fail("the commit failed");
  return true;
}

bool AtapiDevice::FlashBanks(const uint8_t* image, uint32_t size, uint32_t pieceSize, bool wholeFlash) {
  if (!FlashAllowed()) return false;
  flashFailure.clear();
  const int banks = size == 0x20000 ? 2 : 1;
  for (int n = banks; n >= 1; --n) {
    WaitReady(kFlashReadySeconds);
    bool unknownChip = false;
    UploadProfile(unknownChip);
    if (unknownChip) return fail("unknown flash chip, this bank was not written");
    const int bank = banks == 2 ? n - 1 : -1;
    if (!WriteBank(image, size, bank, pieceSize)) return fail("a bank did not reach the drive buffer intact");
    waitTimer.WaitSeconds(kBankCommitPauseSeconds);
    // Bank 1 always commits plainly; the last commit carries the whole-flash choice.
    const uint8_t control = (bank == 1 || !wholeFlash) ? kBufferCommit : kBufferCommitWhole;
    if (!CommitFlash(bank, control)) return fail("a bank commit failed");
  }
  return true;
}

bool AtapiDevice::FlashLegacy(const uint8_t* image, uint32_t size) {
  // No profile goes out here, but a placeholder build flashes no real drive at all.
  if (!FlashAllowed()) return false;
  if (!image || !outData) return false;
  if (revision[0] != '0' && !LegacyBegin()) return false;
  const uint32_t blocks = size / kLegacyBlock;
  bool written = false;
  for (int attempt = 0; attempt < kAttempts && !written; ++attempt) {
    written = true;
    for (uint32_t j = 0; j < blocks; ++j) {
      std::memset(outData.get(), 0, kLegacyBlock);
      std::memcpy(outData.get(), image + j * kLegacyBlock, kLegacyBlock);
      if (!LegacyWriteBlock(j * kLegacyBlock, kLegacyBlock)) {
        written = false;
        break;
      }
    }
  }
  if (!written) return false;
  return LegacyFinish(size);
}

uint16_t handshakeAnswer(const uint8_t challenge[12], uint8_t page32, uint8_t page33,
                         const std::array<uint8_t, 4>& masks) {
  uint16_t w[6];
  for (int i = 0; i < 6; ++i) {
    w[i] = getBE16(challenge + 2 * i);
    if (w[i] == 0) w[i] = 1;
  }
  const uint8_t a = page32 ^ masks[0];
  const uint8_t b = page33 ^ masks[1];
  const uint8_t selector[4] = {uint8_t((a >> 4) & 3), uint8_t(a & 3), uint8_t((b >> 4) & 3), uint8_t(b & 3)};
  uint16_t r = 1;
  for (int i = 0; i < 4; ++i) {
    switch (selector[i]) {
      case 0: r = uint16_t(w[i] + w[i + 1]); break;
      case 1: r = uint16_t(w[i] - w[i + 1]); break;
      case 2: r = uint16_t(uint32_t(w[i]) * uint32_t(w[i + 1])); break;
      default: r = uint16_t(w[i] / w[i + 1]); break;
    }
    if (r == 0) r = 1;
    w[i + 1] = r;
  }
  return uint16_t((((r >> 8) ^ masks[2]) << 8) | ((r & 0xFF) ^ masks[3]));
}

bool AtapiDevice::PostFlashHandshake() {
  if (!FlashAllowed()) return false;
  if (!ReadChallenge(0, 0)) return false;
  uint8_t challenge[12];
  std::memcpy(challenge, inData.get(), sizeof challenge);
  if (!ReadPage()) return false;
  const uint16_t answer = handshakeAnswer(challenge, inData[32], inData[33], release::handshakeMasks());
  std::minstd_rand generator(uint32_t(std::time(nullptr)));
  for (int i = 0; i < kHandshakePage; ++i) outData[size_t(i)] = uint8_t(generator() % 256);
  putBE16(outData.get() + kHandshakeAnswerAt, answer);
  return WritePage();
}

}  // namespace tarvo
