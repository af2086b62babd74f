// The settings decoded once at startup from the package's option characters
// (the main window keeps them, read-only), and the process's global flags.
// Window thread only; a worker receives copies of what it needs.
#pragma once
#include <cstdint>
#include <optional>

#include "package/package.h"

namespace tarvo {

struct GlobalSettings {
  int32_t mode = 0;                    // option 1
  int32_t language = 0;                // option 2: 1 Traditional Chinese, 2 Japanese, else English
  uint8_t askBeforeDowngrade = 0;      // option 4
  uint8_t checkDiscAndTray = 0;        // option 5
  uint8_t wholeFlash = 0;              // option 6
  uint8_t offerRestart = 0;            // option 7
  uint8_t unattended = 0;              // option 8
  uint8_t exitWhenDone = 0;            // option 9
  int32_t noticeStyle = 0;             // option 10
  uint16_t imageCount = 0;             // option 11
  uint8_t useMtkPath = 0;              // option 12
  uint8_t listMatchedOnly = 0;         // option 13
  uint8_t showSuccess = 0;             // option 14
  uint8_t restartDialog = 0;           // option 15
  uint8_t askBeforeSameVersion = 0;    // option 17
  uint8_t skipSameVersion = 0;         // option 18
  uint8_t verifyAfterFlash = 0;        // option 19
  uint8_t checkBattery = 0;            // option 20
  uint8_t useSerialPath = 0;           // option 21

  int32_t trayCycles = 0;
  int32_t currentImageSize = 0;
  int32_t currentImageOffset = 0;
  uint8_t* currentImage = nullptr;

  bool operator==(const GlobalSettings&) const = default;
};

// The process's global flags (all zero at process start).
extern uint8_t longRevisionMode;
extern uint8_t silent;
extern uint8_t plainImage;
extern uint8_t autoCloseMessages;

// An option character that is not a decimal digit: the conversion fails.
struct OptionConversionError {
  int option;       // 1..32
  char character;
};

// Decodes the option characters of the package into `settings`, in the order
// of the options; sets trayCycles from the package, currentImageSize and
// currentImageOffset to 0 and currentImage to the start of the image area.
// Options 3, 16 and 22..32 are not read. On a non-digit it stops and returns
// the option; the fields of the options before it are already set, the rest
// (and the current image fields) are untouched.
std::optional<OptionConversionError> decodeSettings(const PackageWriter& package, GlobalSettings& settings);

// Code page of the package's texts for a language: 950, 932 or 1252.
unsigned codePageForLanguage(int32_t language);

}  // namespace tarvo
