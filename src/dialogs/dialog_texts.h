// A dialog's texts in the three languages as data: one row per control that a
// translation touches, and one function that applies the rows of a language.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "package/language.h"
#include "ui/form.h"

namespace tarvo {

// The Japanese font change of a row: none, "MS Gothic" at the control's
// present size, or any other value: "MS Gothic" at that many points.
inline constexpr int kNoFontChange = -1;
inline constexpr int kPresentSize = 0;

// One control's texts; a null text leaves what the control shows. In Japanese
// the font change comes before the text, as every Japanese text brings it.
struct ControlTexts {
  const char* control;  // the control's name
  InLanguages<const char*> text;
  int japanesePoints = kNoFontChange;
  std::optional<Language> hiddenIn = std::nullopt;  // the language that hides the control
};

// The form's caption; a null text leaves the caption. With chineseFromOwner the
// Chinese caption is the owner's (the present one when there is no owner).
struct CaptionTexts {
  InLanguages<const char*> text;
  bool chineseFromOwner = false;
};

// Sets the caption and the rows' texts and fonts for `language`.
void translateForm(ui::Form& form, Language language, const CaptionTexts& caption,
                   std::span<const ControlTexts> controls);

}  // namespace tarvo
