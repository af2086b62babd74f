// The texts of the update run and its completion in the three languages
// (1 Traditional Chinese, 2 Japanese, anything else English), as UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace tarvo::texts {

// Disc and tray handling: status texts (lblMsg) and warnings.
const char* checkDiscAndTray(int32_t lang);
const char* trayOut(int32_t lang);
const char* removeDisc(int32_t lang);
const char* discLocked(int32_t lang);
const char* trayIn(int32_t lang);
const char* waitingReady(int32_t lang);
const char* pushTray(int32_t lang);

// Progress and completion.
std::string programming(int32_t lang, int dots);  // "Programming " + dots
std::string programmingFull(int32_t lang);
const char* inquiry(int32_t lang);
const char* updateFailed(int32_t lang);
const char* done(int32_t lang);
const char* updateSucceeded(int32_t lang);
// The line added to the failure message when a drive's firmware backup was
// not saved (the drive then received no write).
const char* backupFailed(int32_t lang);

// The second line of the failure message when a build without the drive
// maker's release data refused to flash (English in every language).
inline constexpr const char* kNothingWritten =
    "Test build without release data: nothing was written to the drive.";

}  // namespace tarvo::texts
