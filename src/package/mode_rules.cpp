#include "package/mode_rules.h"

#include <array>
#include <cstddef>

namespace tarvo {

namespace {

// Windows Installer's "restart required" code (ERROR_SUCCESS_REBOOT_REQUIRED).
constexpr int32_t kExitRestartRequired = 3010;
// The exit code an unattended installer reads as "not done" (STILL_ACTIVE).
constexpr int32_t kExitNotDone = 259;

constexpr std::array<ModeRules, kModeCount> kModes = {{
    // 0: the main window.
    {.startupNotice = StartupNotice::Notice,
     .questionTranslated = true,
     .drivePreparation = DrivePreparation::DiscAndTray,
     .successReport = SuccessReport::MessageBox,
     .restartDialog = RestartDialog::Reboot},
    // 1: the edition with the program's own dialogs (OLBA).
    {.startupNotice = StartupNotice::Preparation,
     .noDriveNotice = NoDriveNotice::Dialog,
     .accessDeniedDialog = true,
     .currentDriveQuestion = CurrentDriveQuestion::NoticeOnly,
     .questionTranslated = true,
     .drivePreparation = DrivePreparation::ConfirmAndEject,
     .successReport = SuccessReport::ResetOnly,
     .restartDialog = RestartDialog::RebootOlba,
     .restartDialogAlways = true},
    // 2: the wizard front-end over the main window.
    {.startupNotice = StartupNotice::Notice,
     .wizardFrontEnd = true,
     .questionTranslated = true,
     .questionBig5Font = true,
     .drivePreparation = DrivePreparation::DiscAndTray,
     .successReport = SuccessReport::ReselectDrive,
     .restartDialog = RestartDialog::Reboot},
    // 3: "Start"; a warning before flashing; current drives cannot be chosen.
    {.updateButtonSaysStart = true,
     .refusesCurrentDrives = true,
     .warnsBeforeUpdate = true,
     .successReport = SuccessReport::MessageBox,
     .restartDialog = RestartDialog::Restart},
    // 4: as 0, and message boxes close themselves.
    {.startupNotice = StartupNotice::Notice,
     .autoCloseMessages = true,
     .questionTranslated = true,
     .successReport = SuccessReport::MessageBox,
     .restartDialog = RestartDialog::Reboot},
    // 5: as 0, but quiet when no drive fits, and no startup notice.
    {.noDriveNotice = NoDriveNotice::None,
     .successReport = SuccessReport::MessageBox,
     .restartDialog = RestartDialog::Reboot},
    // 6: as 4, and the exit code tells a calling installer the outcome.
    {.startupNotice = StartupNotice::Notice,
     .autoCloseMessages = true,
     .startExitCode = kExitNotDone,
     .questionTranslated = true,
     .successReport = SuccessReport::MessageBox,
     .restartDialog = RestartDialog::Reboot,
     .forcesRestartDialog = true,
     .leavesRestartToCaller = true,
     .restartExitCode = kExitRestartRequired},
    // 7: as 1, without the startup notice.
    {.noDriveNotice = NoDriveNotice::Dialog,
     .accessDeniedDialog = true,
     .questionTranslated = true,
     .drivePreparation = DrivePreparation::ConfirmAndEject,
     .successReport = SuccessReport::ResetOnly,
     .restartDialog = RestartDialog::RebootOlba,
     .restartDialogAlways = true},
}};

constexpr ModeRules kUnknownMode{};

}  // namespace

const ModeRules& modeRules(int32_t mode) {
  if (mode < 0 || mode >= kModeCount) return kUnknownMode;
  return kModes[std::size_t(mode)];
}

}  // namespace tarvo
