// What the package's mode option (GlobalSettings.mode, 0..7) decides, as one
// row per mode: the notice at startup, the questions of an update, the steps
// after a successful batch, the restart dialog, the exit codes and whether
// message boxes close themselves. Code that behaves differently by mode reads
// the row; no other place looks at the mode number.
#pragma once
#include <cstdint>

namespace tarvo {

// The notice shown before the window opens.
enum class StartupNotice {
  None,
  Notice,       // the package's notice (option 10 style 1 or 2), Yes or No
  Preparation,  // the checklist before an update (option 10 not 0), OK or Cancel
};

// What the user is told when no drive fits the package.
enum class NoDriveNotice {
  Message,  // the message with the model and the list of drives found
  Dialog,   // the edition's own dialog (TNoProperDrive)
  None,
};

// The question about a drive that is already current or would be downgraded.
enum class CurrentDriveQuestion {
  Question,     // TShowMsg, Yes or No
  NoticeOnly,   // TMostUpdate: it only informs, the update does not go on
};

// How an ATAPI drive is made ready before its worker starts.
enum class DrivePreparation {
  None,
  DiscAndTray,       // option 5: the loop that waits for the disc out and the tray in
  ConfirmAndEject,   // TUpdateCfm, then option 5: TEjectDisc
};

// What follows a successful batch before the restart.
enum class SuccessReport {
  None,
  MessageBox,     // option 14: "Firmware has been updated successfully !", then the window resets
  ResetOnly,      // option 14: the window resets, no box
  ReselectDrive,  // option 14: the selection state is shown again
};

// The dialog that offers the restart (option 7, with option 15 unless always).
enum class RestartDialog {
  None,
  Reboot,      // TReboot
  RebootOlba,  // TRebootOLBA
  Restart,     // TfrmRestart
};

struct ModeRules {
  // Startup.
  StartupNotice startupNotice = StartupNotice::None;
  NoDriveNotice noDriveNotice = NoDriveNotice::Message;
  bool accessDeniedDialog = false;  // TInvalidUser instead of the message box
  bool autoCloseMessages = false;   // every message box closes itself after 2 s
  int32_t startExitCode = 0;        // the exit code unless a successful batch changes it
  // The window.
  bool updateButtonSaysStart = false;  // English caption "Start" instead of "Update"
  bool refusesCurrentDrives = false;   // current and downgraded drives cannot be selected
  bool wizardFrontEnd = false;         // the wizard runs over the window
  // The update.
  bool warnsBeforeUpdate = false;  // TfrmWarning before an interactive batch
  CurrentDriveQuestion currentDriveQuestion = CurrentDriveQuestion::Question;
  bool questionTranslated = false;  // TShowMsg shows its texts in the package's language
  bool questionBig5Font = false;    // ... and in English with the Big5 character set
  DrivePreparation drivePreparation = DrivePreparation::None;
  // After a successful batch.
  SuccessReport successReport = SuccessReport::None;
  RestartDialog restartDialog = RestartDialog::None;
  bool restartDialogAlways = false;  // shown without option 15
  bool forcesRestartDialog = false;  // asks first as if option 15 were set, when a restart is offered
  bool leavesRestartToCaller = false;  // a restart offered is reported, not made
  int32_t restartExitCode = 0;         // the exit code when a restart is offered
};

inline constexpr int32_t kModeCount = 8;

// The row of a mode; a number outside 0..7 gets a row that does nothing of
// its own (the package check refuses such a mode before it is used).
const ModeRules& modeRules(int32_t mode);

}  // namespace tarvo
