// Plain values shared by the toolkit: colours, fonts, modal results and the
// small enums of forms and controls. Texts are UTF-8 everywhere in the toolkit.
#pragma once
#include <cstdint>
#include <string>

namespace tarvo::ui {

// A colour as 0x00BBGGRR (the Windows COLORREF layout), or kDefaultColor for
// the system's own colour of the control.
using Color = uint32_t;
inline constexpr Color kDefaultColor = 0xFF000000u;
inline constexpr Color clBlack = 0x000000;
inline constexpr Color clMaroon = 0x000080;  // red 128
inline constexpr Color clNavy = 0x800000;    // blue 128
inline constexpr Color clWhite = 0xFFFFFF;
inline constexpr Color clRed = 0x0000FF;
inline constexpr Color clBtnFace = 0xFF00000Fu;  // the system button face
inline constexpr Color clHotLight = 0xFF00001Au; // the system colour of hot-tracked items
// A system colour (0xFF0000nn, nn the system's colour index) or a plain one.
inline constexpr bool isSystemColor(Color c) { return (c & 0xFFFFFF00u) == 0xFF000000u && c != kDefaultColor; }

// Character sets as CreateFont takes them.
inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kShiftJisCharset = 128;
inline constexpr int kChineseBig5Charset = 136;

// A font. `height` is in pixels at 96 dpi: negative means the character height
// (the em size, what a point size gives), positive the cell height.
struct Font {
  std::string name = "MS Sans Serif";
  int height = -11;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int charset = kDefaultCharset;

  // Size in points (at 96 dpi): 8 pt is height -11, 9 pt -12, 10 pt -13.
  int size() const;
  void setSize(int points);
  // The character height in pixels (the absolute value of a negative height).
  int pixelHeight() const { return height < 0 ? -height : height; }
  bool operator==(const Font&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Results of modal forms and dialogs. The numbers are the Windows dialog ids,
// so a system message box result and a form's result compare directly.
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
};

enum class BorderStyle { Sizeable, Dialog, Single, None };
enum class FormPosition { Designed, ScreenCenter, OwnerCenter };
enum class Alignment { Left, Center, Right };

// Border icons (bit set).
enum BorderIcon : unsigned {
  biSystemMenu = 1,
  biMinimize = 2,
  biMaximize = 4,
};

// The mouse pointer over a form or control: the system's arrow, or the
// hourglass while the program is busy.
enum class Cursor { Normal, HourGlass };

// Icons of images and dialogs.
enum class Icon { None, Application, Warning, Error, Information, Question };

}  // namespace tarvo::ui
