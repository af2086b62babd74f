// The outcome of one flash as the worker leaves it, and the result code that
// stands for it in AtapiDevice::resultCode and the other paths' result().
#pragma once
#include <cstdint>

namespace tarvo {

enum class FlashOutcome : uint8_t {
  Success,
  DownloadFailed,  // the image did not reach the flash (or was never sent)
  VerifyFailed,    // the read-back after the flash differs from the image
  BackupFailed,    // the firmware backup asked for was not saved; nothing was written
};

// The one place that gives the outcomes their numbers.
constexpr uint8_t resultCodeOf(FlashOutcome outcome) {
  switch (outcome) {
    case FlashOutcome::Success: return 0;
    case FlashOutcome::DownloadFailed: return 42;
    case FlashOutcome::VerifyFailed: return 208;
    case FlashOutcome::BackupFailed: return 43;
  }
  return 42;
}

inline constexpr uint8_t kResultSuccess = resultCodeOf(FlashOutcome::Success);
inline constexpr uint8_t kResultDownloadFailed = resultCodeOf(FlashOutcome::DownloadFailed);
inline constexpr uint8_t kResultVerifyFailed = resultCodeOf(FlashOutcome::VerifyFailed);
inline constexpr uint8_t kResultBackupFailed = resultCodeOf(FlashOutcome::BackupFailed);

}  // namespace tarvo
