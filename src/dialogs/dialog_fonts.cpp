#include "dialogs/dialog_fonts.h"

namespace tarvo {

ui::Font designFont(const char* face, int points, bool bold, bool underline) {
  ui::Font f;
  f.name = face;
  f.setSize(points);
  f.bold = bold;
  f.underline = underline;
  return f;
}

ui::Font dialogFormFont() { return designFont("Tahoma", 8); }

void setJapaneseFont(ui::Control& control, int points) {
  ui::Font f = control.font();
  f.name = "MS Gothic";
  f.bold = false;
  f.italic = false;
  f.underline = false;
  f.charset = ui::kShiftJisCharset;
  if (points > 0) f.setSize(points);
  control.setFont(f);
}

}  // namespace tarvo
