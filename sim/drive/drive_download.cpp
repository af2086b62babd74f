// The drive's side of the vendor download protocol.
//
// Drive buffer: WRITE BUFFER (3B, mode 05h, buffer 01h, offset bytes 3..5,
// length bytes 6..8, control byte 9) stores data; READ BUFFER (3C 01 01) reads
// it back. Control byte: 00h data, 7Fh last piece of a flash profile upload,
// 80h commit (reserved flash ranges kept), A0h commit of the whole flash. A
// commit carries no data; CDB byte 10 names a 64 KiB bank (bank n is flash
// n*64K), and programs the image data written from buffer offset 0.
//
// Profile upload: a header (maker, device, 00, platform, and for the 8051
// drives the profile size big-endian) and the profile, either in pieces from
// offset 0 ending with a 7Fh piece, or (the H8 drives) at once at 80000h with a
// 4-byte header. The drive checks the header against its own chip and the
// declared length (offset + length of the last piece) against the size in the
// header: the size rounded up to even plus the header, or the bare size.
//
// Legacy download: F2 01 opens it (drives whose revision starts with '0' take
// blocks without it), F2 03 stores a block (offset bytes 2..5, length + 2 in
// bytes 8..9) whose last two bytes are the 16-bit byte sum, low byte first,
// F2 04 (size bytes 6..9, byte 11 = 01) programs the flash with what arrived.
//
// DF commands: DF 11 00 flash identification (bytes 0..3), DF 11 01 layout (n
// ranges in bytes 0 + 1, range i start at 2 + 8i and end at 6 + 8i, both
// big-endian 32-bit), DF 83 flash block read (bank byte 6, offset bytes 7..8,
// 128 bytes), DF 89 / DF 00 0A 00 / DF 00 0A 01 the handshake (handshake.h),
// DF 00 0D the unlock of the flash-mode register window.
//
// Model download: F0 00, access code in bytes 2..10, AA in byte 11, enters the
// download mode. FA blocks of 16384 bytes (image sum big-endian at bytes 1..4
// and again at 7..10, marker at byte 5: 00 first, FF middle, 10 last; 01 at
// byte 6, AA at byte 11) are stored into the flash as received, block k at
// k*16384. With the last block the drive checks the sum of the big-endian
// 32-bit words of what it received (at most its flash size) and restarts.
#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "sim/drive/handshake.h"
#include "sim/drive/optical_drive.h"

namespace tarvo::sim {

namespace {
constexpr uint32_t kProfileOffset = 0x80000;
constexpr uint32_t kModelBlock = 16384;
}  // namespace

void OpticalDrive::writeBuffer(Command& c) {
  const uint8_t* cdb = c.cdb;
  if ((cdb[1] & 0x1F) != 0x05 || cdb[2] != 0x01) return checkCondition(c, 0x05, 0x24, 0x00);
  const uint32_t offset = getBE24(cdb + 3);
  const uint32_t length = getBE24(cdb + 6);
  const uint8_t control = cdb[9];
  if (control == 0x80 || control == 0xA0) {
    if (length != 0) return checkCondition(c, 0x05, 0x24, 0x00);
    return commit(c, control, cdb[10]);
  }
  if (control != 0x00 && control != 0x7F) return checkCondition(c, 0x05, 0x24, 0x00);
  if (uint64_t(offset) + length > buffer_.size()) return checkCondition(c, 0x05, 0x24, 0x00);
  if (!dataOut(c, length)) return;
  std::memcpy(&buffer_[offset], c.data, length);
  // A controller of platform 00h (H8) takes its profile as one block at
  // 80000h before anything else; once a profile runs, a block there is image
  // data like any other (images of 512 KiB and more reach that offset).
  const bool h8Upload = offset == kProfileOffset && !profileLoaded_ && config_.flashId.has_value() &&
                        (*config_.flashId)[3] == 0x00;
  if (h8Upload || control == 0x7F) return profileCheck(c, offset, length);
  if (offset <= dataEnd_) dataEnd_ = std::max(dataEnd_, offset + length);
}

void OpticalDrive::profileCheck(Command& c, uint32_t offset, uint32_t length) {
  profileLoaded_ = false;
  const bool h8 = offset == kProfileOffset;
  const uint32_t start = h8 ? kProfileOffset : 0;
  const uint32_t declared = h8 ? length : offset + length;
  const uint8_t* image = &buffer_[start];
  bool ok = config_.flashId.has_value() && declared >= (h8 ? 5u : 7u) &&
            std::equal(config_.flashId->begin(), config_.flashId->end(), image);
  if (ok && !h8) {
    const uint32_t size = getBE16(image + 4);
    const uint32_t even = (size + 1) & ~1u;
    ok = size > 0 && (declared == even + 6 || declared == size);
  }
  if (!h8) dataEnd_ = 0;  // the pieces were the profile, not image data
  if (!ok) return checkCondition(c, 0x05, 0x26, 0x00);  // invalid field in parameter list
  profileLoaded_ = true;
}

void OpticalDrive::commit(Command& c, uint8_t control, uint8_t bank) {
  if (*config_.requireProfile && !profileLoaded_) return checkCondition(c, 0x05, 0x2C, 0x00);
  const uint64_t base = uint64_t(bank) * 0x10000;
  if (dataEnd_ == 0 || base + dataEnd_ > flash_.size()) return checkCondition(c, 0x05, 0x24, 0x00);
  if (!programFlash(uint32_t(base), buffer_.data(), dataEnd_, control == 0x80)) return;
  beginRestart();
}

void OpticalDrive::readBuffer(Command& c) {
  const uint8_t* cdb = c.cdb;
  if ((cdb[1] & 0x1F) != 0x01 || cdb[2] != 0x01) return checkCondition(c, 0x05, 0x24, 0x00);
  const uint32_t offset = getBE24(cdb + 3);
  const uint32_t length = getBE24(cdb + 6);
  if (uint64_t(offset) + length > buffer_.size()) return checkCondition(c, 0x05, 0x24, 0x00);
  dataIn(c, &buffer_[offset], length, length);
}

void OpticalDrive::longRevision(Command& c) {
  if (config_.longRevision.empty() || c.cdb[1] != 0x0E || c.cdb[2] != 0x02)
    return checkCondition(c, 0x05, 0x20, 0x00);
  uint8_t r[16] = {};
  for (size_t i = 0; i < 7; ++i) r[i] = i < config_.longRevision.size() ? uint8_t(config_.longRevision[i]) : ' ';
  dataIn(c, r, 16, 16);
}

void OpticalDrive::legacyDownload(Command& c) {
  const uint8_t* cdb = c.cdb;
  switch (cdb[1]) {
    case 0x01:
      legacyOpen_ = true;
      dataEnd_ = 0;
      return;
    case 0x03: {
      if (!legacyOpen_ && revision_.substr(0, 1) != "0") return checkCondition(c, 0x05, 0x2C, 0x00);
      const uint32_t offset = getBE32(cdb + 2);
      const uint32_t count = getBE16(cdb + 8);
      if (count < 3 || uint64_t(offset) + count - 2 > flash_.size())
        return checkCondition(c, 0x05, 0x24, 0x00);
      if (!dataOut(c, count)) return;
      const uint32_t n = count - 2;
      uint16_t sum = 0;
      for (uint32_t i = 0; i < n; ++i) sum = uint16_t(sum + c.data[i]);
      if (sum != getLE16(c.data + n)) {
        c.reply.transferred = 0;
        return checkCondition(c, 0x05, 0x26, 0x00);
      }
      std::memcpy(&buffer_[offset], c.data, n);
      if (offset == 0) dataEnd_ = 0;  // a new pass over the image
      if (offset <= dataEnd_) dataEnd_ = std::max(dataEnd_, offset + n);
      return;
    }
    case 0x04: {
      const uint32_t size = getBE32(cdb + 6);
      if (cdb[11] != 0x01 || size == 0 || size > flash_.size() || size != dataEnd_)
        return checkCondition(c, 0x05, 0x24, 0x00);
      if (!programFlash(0, buffer_.data(), size, false)) return;
      return beginRestart();
    }
    default:
      return checkCondition(c, 0x05, 0x24, 0x00);
  }
}

void OpticalDrive::vendorDf(Command& c) {
  const uint8_t* cdb = c.cdb;
  std::array<uint8_t, 128> r{};
  if (cdb[1] == 0x11 && cdb[2] == 0x00) {
    if (!config_.flashIdCommand) return checkCondition(c, 0x05, 0x20, 0x00);
    if (config_.flashId) std::copy(config_.flashId->begin(), config_.flashId->end(), r.begin());
    return dataIn(c, r.data(), 128, 128);
  }
  if (cdb[1] == 0x11 && cdb[2] == 0x01) {
    const size_t n = std::min<size_t>(config_.reservedRanges.size(), 15);
    r[1] = uint8_t(n);
    for (size_t i = 0; i < n; ++i) {
      putBE32(&r[2 + 8 * i], config_.reservedRanges[i].first);
      putBE32(&r[6 + 8 * i], config_.reservedRanges[i].second);
    }
    return dataIn(c, r.data(), 128, 128);
  }
  if (cdb[1] == 0x83) {
    const uint64_t address = uint64_t(cdb[6]) * 0x10000 + getBE16(cdb + 7);
    if (address + 128 > flash_.size()) return checkCondition(c, 0x05, 0x21, 0x00);
    return dataIn(c, &flash_[address], 128, 128);
  }
  if (cdb[1] == 0x89) {
    for (uint8_t& b : challenge_) b = nextRandom();
    haveChallenge_ = true;
    handshake_ = HandshakeState::None;
    return dataIn(c, challenge_.data(), 128, 128);
  }
  if (cdb[1] == 0x00 && cdb[2] == 0x0A && cdb[3] == 0x00) {
    for (uint8_t& b : page_) b = nextRandom();
    havePage_ = true;
    return dataIn(c, page_.data(), 128, 128);
  }
  if (cdb[1] == 0x00 && cdb[2] == 0x0A && cdb[3] == 0x01) {
    if (!haveChallenge_ || !havePage_) return checkCondition(c, 0x05, 0x2C, 0x00);
    if (!dataOut(c, 128)) return;
    const auto want = expectedHandshakeAnswer(challenge_.data(), page_[32], page_[33], config_.handshakeMasks);
    haveChallenge_ = havePage_ = false;
    if (c.data[34] != want[0] || c.data[35] != want[1]) {
      handshake_ = HandshakeState::Failed;
      return checkCondition(c, 0x05, 0x26, 0x00);
    }
    handshake_ = HandshakeState::Passed;
    return;
  }
  if (cdb[1] == 0x00 && cdb[2] == 0x0D) {
    unlocked_ = true;
    return;
  }
  checkCondition(c, 0x05, 0x24, 0x00);
}

void OpticalDrive::modelEntry(Command& c) {
  const uint8_t* cdb = c.cdb;
  const std::string& code = config_.accessCode;
  bool ok = cdb[1] == 0x00 && cdb[11] == 0xAA && code.size() == 9 &&
            std::equal(code.begin(), code.end(), cdb + 2);
  if (!ok) return checkCondition(c, 0x05, 0x24, 0x00);
  downloadMode_ = true;
  faBlocks_ = 0;
  uint8_t r[32] = {};
  std::memcpy(r, "DOWNLOAD", 8);
  dataIn(c, r, 32, 32);
}

void OpticalDrive::modelBlock(Command& c) {
  const uint8_t* cdb = c.cdb;
  if (!downloadMode_) return checkCondition(c, 0x05, 0x2C, 0x00);
  const uint32_t sum = getBE32(cdb + 1);
  const uint8_t marker = cdb[5];
  if (sum != getBE32(cdb + 7) || cdb[6] != 0x01 || cdb[11] != 0xAA ||
      (marker != 0x00 && marker != 0xFF && marker != 0x10))
    return checkCondition(c, 0x05, 0x24, 0x00);
  if (marker == 0x00) faBlocks_ = 0, faSum_ = sum;
  else if (faBlocks_ == 0 || sum != faSum_) return checkCondition(c, 0x05, 0x2C, 0x00);
  const uint64_t address = uint64_t(faBlocks_) * kModelBlock;
  if (address >= flash_.size()) return checkCondition(c, 0x05, 0x24, 0x00);
  if (!dataOut(c, kModelBlock)) return;
  const uint32_t n = uint32_t(std::min<uint64_t>(kModelBlock, flash_.size() - address));
  if (!programFlash(uint32_t(address), c.data, n, false)) return;
  ++faBlocks_;
  if (marker != 0x10) return;
  const uint32_t received = uint32_t(std::min<uint64_t>(uint64_t(faBlocks_) * kModelBlock, flash_.size()));
  uint32_t check = 0;
  for (uint32_t i = 0; i + 4 <= received; i += 4) check += getBE32(&flash_[i]);
  downloadMode_ = false;
  if (check != faSum_) return checkCondition(c, 0x05, 0x26, 0x00);
  beginRestart();
}

}  // namespace tarvo::sim
