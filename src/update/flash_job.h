// The records that carry one flash job from the update sequence to its worker
// (STRUCT_THREAD_PARAMETER) and on to the MTK and direct port flash sequences
// (MTKFLASH_PARAMETER). Built on the window thread per drive; the worker keeps
// its own copy.
#pragma once
#include <cstdint>
#include <string>

#include "update/access_path.h"
#include "update/flash_path.h"

namespace tarvo {

class AtapiDevice;

struct MTKFLASH_PARAMETER {
  uint8_t* image = nullptr;          // image to write (the worker puts its own in)
  std::string dumpFileName;          // file of the dump operation
  uint32_t length = 0;               // image length
  bool writeOperation = false;       // true: write; false: dump
  bool preserve = false;             // keep a range of the flash
  uint32_t preserveStart = 0;
  uint32_t preserveLength = 0;
  ProgressCallback onProgress;       // percentage 0..100, on the worker thread
  MessageCallback onMessage;         // status text, on the worker thread
};

struct STRUCT_THREAD_PARAMETER {
  MtkFlashPath* mtkDriver = nullptr;        // MTK path object
  SerialFlashPath* serialDriver = nullptr;  // direct port path object
  AtapiDevice* atapiDevice = nullptr;       // the drive's own device object
  uint8_t* image = nullptr;                 // the drive's image copy (written in place)
  const uint8_t* keyTable = nullptr;        // 1024 bytes: the group's key table
  int32_t keySum = 0;                       // only its low 8 bits are used
  int32_t imageSize = 0;
  bool wholeFlash = false;                  // whole-flash commit; verify without reserved range
  bool postFlashHandshake = false;          // run the drive handshake after the download
  bool useMtkPath = false;
  bool useSerialPath = false;
  bool plainImage = false;                  // image is not scrambled
  MTKFLASH_PARAMETER mtkParam;
  bool verifyAfterFlash = false;
  int32_t trayCycles = 0;                   // eject/load cycles after a successful flash
};

// The path a job runs on: the MTK path wins over the direct port path; neither
// gives ATAPI.
AccessPath jobPath(const STRUCT_THREAD_PARAMETER& job);

}  // namespace tarvo
