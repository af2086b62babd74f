#include "package/settings.h"

#include "package/language.h"

namespace tarvo {

uint8_t longRevisionMode = 0;
uint8_t silent = 0;
uint8_t plainImage = 0;
uint8_t autoCloseMessages = 0;

namespace {

// One option's destination: a number field takes the digit's value, a flag
// field is on for any digit other than '0'.
struct OptionField {
  int option;
  int32_t GlobalSettings::*number32;
  uint16_t GlobalSettings::*number16;
  uint8_t GlobalSettings::*flag;
};

constexpr OptionField kOptionFields[] = {
    {1, &GlobalSettings::mode, nullptr, nullptr},
    {2, &GlobalSettings::language, nullptr, nullptr},
    {4, nullptr, nullptr, &GlobalSettings::askBeforeDowngrade},
    {5, nullptr, nullptr, &GlobalSettings::checkDiscAndTray},
    {6, nullptr, nullptr, &GlobalSettings::wholeFlash},
    {7, nullptr, nullptr, &GlobalSettings::offerRestart},
    {8, nullptr, nullptr, &GlobalSettings::unattended},
    {9, nullptr, nullptr, &GlobalSettings::exitWhenDone},
    {10, &GlobalSettings::noticeStyle, nullptr, nullptr},
    {11, nullptr, &GlobalSettings::imageCount, nullptr},
    {12, nullptr, nullptr, &GlobalSettings::useMtkPath},
    {13, nullptr, nullptr, &GlobalSettings::listMatchedOnly},
    {14, nullptr, nullptr, &GlobalSettings::showSuccess},
    {15, nullptr, nullptr, &GlobalSettings::restartDialog},
    {17, nullptr, nullptr, &GlobalSettings::askBeforeSameVersion},
    {18, nullptr, nullptr, &GlobalSettings::skipSameVersion},
    {19, nullptr, nullptr, &GlobalSettings::verifyAfterFlash},
    {20, nullptr, nullptr, &GlobalSettings::checkBattery},
    {21, nullptr, nullptr, &GlobalSettings::useSerialPath},
};

}  // namespace

std::optional<OptionConversionError> decodeSettings(const PackageWriter& package, GlobalSettings& settings) {
  const PackageView view = package.view();
  for (const OptionField& f : kOptionFields) {
    const char c = view.optionChar(f.option);
    if (c < '0' || c > '9') return OptionConversionError{f.option, c};
    const int digit = c - '0';
    if (f.number32) settings.*f.number32 = digit;
    if (f.number16) settings.*f.number16 = uint16_t(digit);
    if (f.flag) settings.*f.flag = digit != 0 ? 1 : 0;
  }
  settings.trayCycles = int32_t(view.trayCycles() > INT32_MAX ? INT32_MAX : view.trayCycles());
  settings.currentImageSize = 0;
  settings.currentImageOffset = 0;
  settings.currentImage = package.imageArea().data();
  return std::nullopt;
}

unsigned codePageForLanguage(int32_t language) {
  switch (languageOf(language)) {
    case Language::Chinese: return 950;   // Traditional Chinese (Big5)
    case Language::Japanese: return 932;  // Japanese (Shift-JIS)
    case Language::English: break;
  }
  return 1252;  // Western European
}

}  // namespace tarvo
