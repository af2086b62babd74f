// Fonts shared by the dialogs, and their languages: the design fonts and the
// Japanese font change that every Japanese text brings with it.
#pragma once
#include <cstdint>

#include "package/language.h"
#include "ui/control.h"
#include "ui/types.h"

namespace tarvo {

// A design font: face, size in points, style and colour-free.
ui::Font designFont(const char* face, int points, bool bold = false, bool underline = false);

// The form font of the dialogs whose design names none: "Tahoma" 8 pt, the face
// of their designed texts. Unlike the bitmap "MS Sans Serif" it has linked
// fonts for Chinese and Japanese, so translated button texts show on any system.
ui::Font dialogFormFont();

// The Japanese font change: "MS Gothic", regular, character set 128 (Shift-JIS),
// at `points`, or at the control's present size when `points` is 0.
void setJapaneseFont(ui::Control& control, int points = 0);

}  // namespace tarvo
