// The pictures of the wizard edition, by their resource names: the logo
// strip of panLogo (three parts of 112 x 94), the failure and the success
// symbols (32 x 32). They are the program's own, drawn by
// scripts/wizard-pictures.sh and carried as bitmap resources
// (src/wizard/win32/wizard_pictures.rc).
#pragma once

namespace tarvo::qv {

inline constexpr const char* kPictureLogo1 = "QVLOGO1";
inline constexpr const char* kPictureLogo2 = "QVLOGO2";
inline constexpr const char* kPictureLogo3 = "QVLOGO3";
inline constexpr const char* kPictureRedx = "QVREDX";
inline constexpr const char* kPictureCheck = "QVCHECKMARK";

}  // namespace tarvo::qv
