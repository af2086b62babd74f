// The drive command set: one CDB each, sent through SendCommand, and the
// readiness waits built from TEST UNIT READY.
#include <algorithm>
#include <cstring>

#include "atapi/atapi_device.h"
#include "atapi/command_codes.h"
#include "common/bytes.h"
#include "os/clock.h"

namespace tarvo {

using namespace scsi;

namespace {
constexpr double kReadyPollMs = 300.0;     // pause between readiness tests
constexpr uint8_t kInquiryLength = 0x60;   // identification: 96 bytes
constexpr uint8_t kFlashIdLength = 0x6E;   // flash identification: 110 bytes
constexpr uint32_t kVendorReply = 128;     // the DF commands' replies and the handshake page
constexpr uint32_t kRevisionReply = 16;    // F3 0E 02
constexpr uint16_t kDiscInfoLength = 256;
constexpr uint16_t kMediaEventLength = 8;
constexpr int kBackgroundFormatFailed = 4;
// The extended INQUIRY reply of drives that describe their flash chip
// (the drive maker's format): signature at 96, format at 104, chip at 106.
constexpr uint32_t kFlashIdSignatureAt = 96, kFlashIdFormatAt = 104, kFlashIdChipAt = 106;
constexpr uint16_t kFlashIdMinFormat = 5;
constexpr uint16_t kFlashIdNone = 0xFFFF;
}  // namespace

bool AtapiDevice::TestUnitReady() {
  const uint8_t cdb[12] = {kTestUnitReady};
  return sendNoData(cdb);
}

bool AtapiDevice::Inquiry(uint8_t cmdDt, uint8_t evpd, uint8_t page, uint8_t allocationLength, uint8_t control) {
  const uint8_t cdb[12] = {kInquiry, uint8_t(((cmdDt & 1) << 1) | (evpd & 1)), page, 0, allocationLength, control};
  return SendCommand(cdb, ScsiDirection::In, allocationLength);
}

bool AtapiDevice::StartStopUnit(uint8_t immediate, uint8_t powerCondition, uint8_t loadEject, uint8_t start) {
  const uint8_t cdb[12] = {kStartStopUnit, uint8_t(immediate & 1), 0, 0,
                           uint8_t((powerCondition << 4) + ((loadEject & 1) << 1) + (start & 1))};
  return sendNoData(cdb);
}

bool AtapiDevice::LoadTray() { return StartStopUnit(0, 0, 1, 1); }
bool AtapiDevice::EjectTray() { return StartStopUnit(0, 0, 1, 0); }
bool AtapiDevice::StopUnit() { return StartStopUnit(0, 0, 0, 0); }

bool AtapiDevice::GetEventStatus(uint8_t polled, uint8_t classRequest, uint16_t allocationLength, uint8_t control) {
  uint8_t cdb[12] = {kGetEventStatusNotification, uint8_t(polled & 1), 0, 0, classRequest};
  putBE16(cdb + 7, allocationLength);
  cdb[9] = control;
  return SendCommand(cdb, ScsiDirection::In, allocationLength);
}

bool AtapiDevice::IsTrayOpen() {
  // Media class, polled: byte 5 bit 0 is "door or tray open".
  return GetEventStatus(1, kEventClassMedia, kMediaEventLength, 0) && (inData[5] & kMediaTrayOpen) != 0;
}

bool AtapiDevice::ReadDiscInformation(uint16_t allocationLength, uint8_t control) {
  uint8_t cdb[12] = {kReadDiscInformation};
  putBE16(cdb + 7, allocationLength);
  cdb[9] = control;
  return SendCommand(cdb, ScsiDirection::In, allocationLength);
}

int AtapiDevice::BackgroundFormatStatus() {
  if (!ReadDiscInformation(kDiscInfoLength, 0)) return kBackgroundFormatFailed;
  return inData[7] & kBackgroundFormatMask;
}

bool AtapiDevice::CloseTrackSession(uint8_t immediate, uint8_t closeFunction, uint16_t track, uint8_t control) {
  uint8_t cdb[12] = {kCloseTrackSession, uint8_t(immediate & 1), uint8_t(closeFunction & 7)};
  putBE16(cdb + 4, track);
  cdb[9] = control;
  return sendNoData(cdb);
}

bool AtapiDevice::ReadDriveBuffer(uint32_t offset, uint32_t length) {
  uint8_t cdb[12] = {kReadBuffer, kReadBufferVendorMode, kDownloadBufferId};
  putBE24(cdb + 3, offset);
  putBE24(cdb + 6, length);
  return SendCommand(cdb, ScsiDirection::In, length);
}

bool AtapiDevice::WriteDriveBuffer(uint32_t offset, uint32_t length, uint8_t control) {
  uint8_t cdb[12] = {kWriteBuffer, kWriteBufferDownloadSave, kDownloadBufferId};
  putBE24(cdb + 3, offset);
  putBE24(cdb + 6, length);
  cdb[9] = control;
  if (control == kBufferCommit || control == kBufferCommitWhole) return sendNoData(cdb);
  return SendCommand(cdb, ScsiDirection::Out, length);
}

bool AtapiDevice::CommitFlash(int bank, uint8_t control) {
  uint8_t cdb[12] = {kWriteBuffer, kWriteBufferDownloadSave, kDownloadBufferId};
  cdb[9] = control;
  cdb[10] = bank >= 0 ? uint8_t(bank) : 0;
  return sendNoData(cdb);
}

bool AtapiDevice::ReadFlashId() {
  // The extended INQUIRY of drives that describe their flash chip themselves.
  if (Inquiry(0, 0, 0, kFlashIdLength, kInquiryFlashIdControl)) {
    const uint8_t* d = inData.get();
    if (std::memcmp(d + kFlashIdSignatureAt, "KORVANEX", 8) == 0 && getBE16(d + kFlashIdFormatAt) >= kFlashIdMinFormat &&
        getBE16(d + kFlashIdChipAt) != kFlashIdNone) {
      std::memmove(inData.get(), d + kFlashIdChipAt, 4);
      return true;
    }
  }
  const uint8_t cdb[12] = {kVendorFlash, 0x11, 0x00};
  if (!SendCommand(cdb, ScsiDirection::In, kVendorReply)) return false;
  return std::any_of(inData.get(), inData.get() + kVendorReply, [](uint8_t b) { return b != 0; });
}

bool AtapiDevice::ReadLongRevision() {
  const uint8_t cdb[12] = {kVendorRevision, 0x0E, 0x02};
  return SendCommand(cdb, ScsiDirection::In, kRevisionReply);
}

bool AtapiDevice::LegacyBegin() {
  const uint8_t cdb[12] = {kVendorDownload, kLegacyBeginCode};
  return sendNoData(cdb);
}

bool AtapiDevice::LegacyWriteBlock(uint32_t offset, uint32_t length) {
  if (!outData || length > outCapacity - 2 || outCapacity < 2) return false;
  uint16_t sum = 0;
  for (uint32_t i = 0; i < length; ++i) sum = uint16_t(sum + outData[i]);
  putLE16(outData.get() + length, sum);  // the one little-endian field
  uint8_t cdb[12] = {kVendorDownload, kLegacyBlockCode};
  putBE32(cdb + 2, offset);
  putBE16(cdb + 8, uint16_t(length + 2));
  return SendCommand(cdb, ScsiDirection::Out, length + 2);
}

bool AtapiDevice::LegacyFinish(uint32_t size) {
  uint8_t cdb[12] = {kVendorDownload, kLegacyFinishCode};
  putBE32(cdb + 6, size);
  cdb[11] = 0x01;
  return sendNoData(cdb);
}

bool AtapiDevice::ReadFlashLayout() {
  const uint8_t cdb[12] = {kVendorFlash, 0x11, 0x01};
  return SendCommand(cdb, ScsiDirection::In, kVendorReply);
}

bool AtapiDevice::ReadFlashBlock(uint8_t bank, uint16_t offset) {
  uint8_t cdb[12] = {kVendorFlash, 0x83, 0x00, 0x00, 0xFF, 0x00, bank};
  putBE16(cdb + 7, offset);
  return SendCommand(cdb, ScsiDirection::In, kVendorReply);
}

bool AtapiDevice::ReadChallenge(uint8_t first, uint8_t second) {
  uint8_t cdb[12] = {kVendorFlash, 0x89};
  cdb[7] = first;
  cdb[8] = second;
  return SendCommand(cdb, ScsiDirection::In, kVendorReply);
}

bool AtapiDevice::ReadPage() {
  const uint8_t cdb[12] = {kVendorFlash, 0x00, 0x0A, 0x00};
  return SendCommand(cdb, ScsiDirection::In, kVendorReply);
}

bool AtapiDevice::WritePage() {
  const uint8_t cdb[12] = {kVendorFlash, 0x00, 0x0A, 0x01};
  return SendCommand(cdb, ScsiDirection::Out, kVendorReply);
}

bool AtapiDevice::WaitReady(double seconds) {
  const bool limited = seconds > 0;
  if (limited) waitTimer.Start(true);
  bool expired = false;
  for (;;) {
    TestUnitReady();
    const bool notReadyYet = SenseIs(kNotReady, kAscNotReady) || SenseKeyIs(kUnitAttention);
    if (!notReadyYet) break;
    if (limited && waitTimer.LapSeconds() >= seconds) {
      expired = true;
      break;
    }
    processClock().sleepMs(kReadyPollMs);
  }
  TestUnitReady();
  if (limited) waitTimer.Stop();
  return !expired;
}

void AtapiDevice::WaitWhileUnitAttention() {
  // Unit attention is reported once per event; a drive that reports it without
  // end is taken as it is after a bounded time instead of holding the program.
  HiTimer attention;
  attention.Start(true);
  while (!TestUnitReady() && SenseKeyIs(kUnitAttention)) {
    if (attention.LapSeconds() >= kUnitAttentionLimitSeconds) break;
  }
  attention.Stop();
}

bool AtapiDevice::NoMedium() {
  WaitReady(kNoMediumReadySeconds);
  return SenseIs(kNotReady, kAscMediumNotPresent);
}

}  // namespace tarvo
