// The drive command set: one CDB each, sent through SendCommand, and the
// readiness waits built from TEST UNIT READY.
#include <algorithm>
#include <cstring>

#include "atapi/atapi_device.h"
#include "common/bytes.h"
#include "os/clock.h"

namespace tarvo {

namespace {
constexpr double kReadyPollMs = 300.0;
}  // namespace

bool AtapiDevice::TestUnitReady() {
  const uint8_t cdb[12] = {0x00};
  return sendNoData(cdb);
}

bool AtapiDevice::Inquiry(uint8_t cmdDt, uint8_t evpd, uint8_t page, uint8_t allocationLength, uint8_t control) {
  const uint8_t cdb[12] = {0x12, uint8_t(((cmdDt & 1) << 1) | (evpd & 1)), page, 0, allocationLength, control};
  return SendCommand(cdb, ScsiDirection::In, allocationLength);
}

bool AtapiDevice::StartStopUnit(uint8_t immediate, uint8_t powerCondition, uint8_t loadEject, uint8_t start) {
  const uint8_t cdb[12] = {0x1B, uint8_t(immediate & 1), 0, 0,
                           uint8_t((powerCondition << 4) + ((loadEject & 1) << 1) + (start & 1))};
  return sendNoData(cdb);
}

bool AtapiDevice::LoadTray() { return StartStopUnit(0, 0, 1, 1); }
bool AtapiDevice::EjectTray() { return StartStopUnit(0, 0, 1, 0); }
bool AtapiDevice::StopUnit() { return StartStopUnit(0, 0, 0, 0); }

bool AtapiDevice::GetEventStatus(uint8_t polled, uint8_t classRequest, uint16_t allocationLength, uint8_t control) {
  uint8_t cdb[12] = {0x4A, uint8_t(polled & 1), 0, 0, classRequest};
  putBE16(cdb + 7, allocationLength);
  cdb[9] = control;
  return SendCommand(cdb, ScsiDirection::In, allocationLength);
}

bool AtapiDevice::IsTrayOpen() {
  // Media class, polled, 8 bytes: byte 5 bit 0 is "door or tray open".
  return GetEventStatus(1, 0x10, 8, 0) && (inData[5] & 0x01) != 0;
}

bool AtapiDevice::ReadDiscInformation(uint16_t allocationLength, uint8_t control) {
  uint8_t cdb[12] = {0x51};
  putBE16(cdb + 7, allocationLength);
  cdb[9] = control;
  return SendCommand(cdb, ScsiDirection::In, allocationLength);
}

int AtapiDevice::BackgroundFormatStatus() {
  if (!ReadDiscInformation(256, 0)) return 4;
  return inData[7] & 0x03;
}

bool AtapiDevice::CloseTrackSession(uint8_t immediate, uint8_t closeFunction, uint16_t track, uint8_t control) {
  uint8_t cdb[12] = {0x5B, uint8_t(immediate & 1), uint8_t(closeFunction & 7)};
  putBE16(cdb + 4, track);
  cdb[9] = control;
  return sendNoData(cdb);
}

bool AtapiDevice::ReadDriveBuffer(uint32_t offset, uint32_t length) {
  uint8_t cdb[12] = {0x3C, 0x01, 0x01};
  putBE24(cdb + 3, offset);
  putBE24(cdb + 6, length);
  return SendCommand(cdb, ScsiDirection::In, length);
}

bool AtapiDevice::WriteDriveBuffer(uint32_t offset, uint32_t length, uint8_t control) {
  uint8_t cdb[12] = {0x3B, 0x05, 0x01};
  putBE24(cdb + 3, offset);
  putBE24(cdb + 6, length);
  cdb[9] = control;
  if (control == 0x80 || control == 0xA0) return sendNoData(cdb);
  return SendCommand(cdb, ScsiDirection::Out, length);
}

bool AtapiDevice::CommitFlash(int bank, uint8_t control) {
  uint8_t cdb[12] = {0x3B, 0x05, 0x01};
  cdb[9] = control;
  cdb[10] = bank >= 0 ? uint8_t(bank) : 0;
  return sendNoData(cdb);
}

bool AtapiDevice::ReadFlashId() {
  // The extended INQUIRY of drives that describe their flash chip themselves.
  if (Inquiry(0, 0, 0, 0x6E, 0x40)) {
    const uint8_t* d = inData.get();
    if (std::memcmp(d + 96, "KORVANEX", 8) == 0 && getBE16(d + 104) >= 5 && getBE16(d + 106) != 0xFFFF) {
      std::memmove(inData.get(), d + 106, 4);
      return true;
    }
  }
  const uint8_t cdb[12] = {0xDF, 0x11, 0x00};
  if (!SendCommand(cdb, ScsiDirection::In, 128)) return false;
  return std::any_of(inData.get(), inData.get() + 128, [](uint8_t b) { return b != 0; });
}

bool AtapiDevice::ReadLongRevision() {
  const uint8_t cdb[12] = {0xF3, 0x0E, 0x02};
  return SendCommand(cdb, ScsiDirection::In, 16);
}

bool AtapiDevice::LegacyBegin() {
  const uint8_t cdb[12] = {0xF2, 0x01};
  return sendNoData(cdb);
}

bool AtapiDevice::LegacyWriteBlock(uint32_t offset, uint32_t length) {
  if (!outData || length > outCapacity - 2 || outCapacity < 2) return false;
  uint16_t sum = 0;
  for (uint32_t i = 0; i < length; ++i) sum = uint16_t(sum + outData[i]);
  putLE16(outData.get() + length, sum);  // the one little-endian field
  uint8_t cdb[12] = {0xF2, 0x03};
  putBE32(cdb + 2, offset);
  putBE16(cdb + 8, uint16_t(length + 2));
  return SendCommand(cdb, ScsiDirection::Out, length + 2);
}

bool AtapiDevice::LegacyFinish(uint32_t size) {
  uint8_t cdb[12] = {0xF2, 0x04};
  putBE32(cdb + 6, size);
  cdb[11] = 0x01;
  return sendNoData(cdb);
}

bool AtapiDevice::ReadFlashLayout() {
  const uint8_t cdb[12] = {0xDF, 0x11, 0x01};
  return SendCommand(cdb, ScsiDirection::In, 128);
}

bool AtapiDevice::ReadFlashBlock(uint8_t bank, uint16_t offset) {
  uint8_t cdb[12] = {0xDF, 0x83, 0x00, 0x00, 0xFF, 0x00, bank};
  putBE16(cdb + 7, offset);
  return SendCommand(cdb, ScsiDirection::In, 128);
}

bool AtapiDevice::ReadChallenge(uint8_t first, uint8_t second) {
  uint8_t cdb[12] = {0xDF, 0x89};
  cdb[7] = first;
  cdb[8] = second;
  return SendCommand(cdb, ScsiDirection::In, 128);
}

bool AtapiDevice::ReadPage() {
  const uint8_t cdb[12] = {0xDF, 0x00, 0x0A, 0x00};
  return SendCommand(cdb, ScsiDirection::In, 128);
}

bool AtapiDevice::WritePage() {
  const uint8_t cdb[12] = {0xDF, 0x00, 0x0A, 0x01};
  return SendCommand(cdb, ScsiDirection::Out, 128);
}

bool AtapiDevice::WaitReady(double seconds) {
  const bool limited = seconds > 0;
  if (limited) waitTimer.Start(true);
  bool expired = false;
  for (;;) {
    TestUnitReady();
    const bool notReadyYet = SenseIs(0x02, 0x04) || SenseKeyIs(0x06);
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
  while (!TestUnitReady() && SenseKeyIs(0x06)) {
    if (attention.LapSeconds() >= kUnitAttentionLimitSeconds) break;
  }
  attention.Stop();
}

bool AtapiDevice::NoMedium() {
  WaitReady(30);
  return SenseIs(0x02, 0x3A);
}

}  // namespace tarvo
