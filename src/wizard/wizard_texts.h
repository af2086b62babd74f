// The wizard's texts (the QV edition is English only).
#pragma once

namespace tarvo::qv {

inline constexpr const char* kDesignCaption = "Quarrow-Vell Firmware Update";
// The version label of the edition, set when the program starts.
inline constexpr const char* kVersionLabel = "v2.1.2d Aug 18 2004";

inline constexpr const char* kBack = "<&Back";
inline constexpr const char* kNext = "&Next>";
inline constexpr const char* kFinished = "&Finished";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kShutDown = "&Shut Down";

inline constexpr const char* kWelcome =
    "Welcome to the Quarrow-Vell firmware update program.\n\nThis program will update the firmware for the\n"
    "Quarrow-Vell drive you select.\n\nIt is strongly recommended that you close all files and exit any\n"
    "Windows applications before you continue with this update.\nAt the end of the update you will be required "
    "to restart your\ncomputer; any files left open may result in lose of data.\nRemove any disc from the drive "
    "that you will be updating.";
// The spaces leave room for the list and for lblOldFW and lblNewFW over the last line.
inline constexpr const char* kSelection =
    "Select the supported Quarrow-Vell drive to be updated.\n    \n    \n    \n    \nThe firmware of the "
    "selected drive will be changed from\nversion             to version";
inline constexpr const char* kWaiting =
    "Waiting for the update operation to complete.\n    \nWARNING: DO not turn off the computer while the "
    "firmware\nis being updated. However,if the progress indicator stops for\nmore than a minute you will need "
    "to restart your computer.\nThe firmware update program will then continue\nautomatically after the restart.";
inline constexpr const char* kComplete =
    "Firmware update complete.\n    \nRemove all flopies, click the Shut Down button, and then\nTURN OFF your "
    "computer. When you restart your computer\nthe firmware update will be in effect.";
inline constexpr const char* kVerifying = "Verifying Firmware update.";
inline constexpr const char* kFailed =
    "Firmware update failed.\n    \nThe firmware update program could not verify that\nthe selected drive has "
    "been properly updated.";
inline constexpr const char* kSuccessful = "The firmware update was successful.";

// Page 6's memo before the outcome replaces it.
inline constexpr const char* kMemoPlaceholder1 = "The firmware version reported by the drive VPSD does";
inline constexpr const char* kMemoPlaceholder2 = "not match the expected version(0PS3).";

// The questions and the warning.
inline constexpr const char* kConfirmUpdate1 = "The firmware of the selected drive will now be updated to version ";
inline constexpr const char* kConfirmUpdate2 = "\n\nContinue with the update ?";
inline constexpr const char* kConfirmCancel = "Cancel the Firmware update ?";
inline constexpr const char* kRebootFailed =
    "The application was unable to reboot the computer. Please reboot your computer manually.";

// The switch of the verification run (case-sensitive) and the run-once value.
inline constexpr const char* kCheckSwitch = "/QVCHECK";
inline constexpr const char* kRunOnceValue = "QVFWUpdate";

// Said on a system without the run-once registry entry (Linux).
inline constexpr const char* kStartByHand =
    "This system does not run programs once after a restart: start the verification by hand after the restart:\n";

}  // namespace tarvo::qv
