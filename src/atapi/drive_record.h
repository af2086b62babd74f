// One drive as every access path lists it: identity texts, where the system
// finds it, and the verdict of the package's fit rules.
#pragma once
#include <cstdint>

namespace tarvo {

struct DriveRecord {
  char idString[33];        // INQUIRY vendor (8) followed by product (16), zero-filled
  char vendor[9];           // INQUIRY bytes 8..15
  char product[17];         // INQUIRY bytes 16..31
  char revision[5];         // INQUIRY bytes 32..35
  char longRevision[8];     // 7-character long firmware revision, or empty
  char vendorSpecific[17];  // INQUIRY bytes 36..51
  char root[9];             // e.g. "D:\" (pass-through only; empty elsewhere)
  int16_t hostAdapter;      // pass-through port number / ASPI adapter / Linux host
  int16_t target;
  int16_t lun;
  int16_t pathId;           // pass-through path (bus); 0 under ASPI
  uint16_t ioBase;          // direct port path only
  uint8_t present;          // 1: the record holds a detected drive
  uint8_t matched;          // the package fits this drive
  uint8_t viaAspi;          // found through the ASPI manager
  uint8_t newer;
  uint8_t latest;
  int16_t group;
  int16_t confirmDowngrade;
};

// The sort key of a drive: host adapter, then path, target and LUN.
inline int32_t driveAddressKey(const DriveRecord& r) {
  return int32_t(r.hostAdapter) * 4096 + int32_t(r.pathId) * 256 + int32_t(r.target) * 16 + int32_t(r.lun);
}

}  // namespace tarvo
