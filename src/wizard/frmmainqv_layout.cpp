// TMainQV's text layout in the font the system really gives. The design's
// places fit "MS Sans Serif" at 8 points; a substitute font with wider
// letters or taller lines (Wine's) would cut the page texts at the form's
// edge and push their lines under the revision labels. So the page text
// wraps at the right edge of the page's controls and moves up only when it
// would run into what follows it; a text that does not fit even then moves
// the controls under the texts down and makes the form taller (once, at
// creation, for the longest text); the drive list and the revision labels
// follow the lines of the selection text.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text_layout.h"
#include "ui/toolkit.h"
#include "wizard/frmmainqv.h"

namespace tarvo {

namespace {

// The right edge of the list, the memo and the bar (146 + 290): texts end there.
constexpr int kTextRight = 436;
// The highest a page text goes: the top of the texts that start highest.
constexpr int kTextTopmost = 30;
// Space kept between a text and what follows it.
constexpr int kTextGap = 4;
// The design's places of the list, lblOldFW and lblNewFW, kept where the
// font leaves them free of the text.
constexpr int kDrivesTop = 49;
constexpr int kOldRevisionLeft = 185;
constexpr int kNewRevisionLeft = 270;

// The top a text of `height` takes: its own, or higher when it would run into
// what follows it (never above the topmost text).
int textTop(int top, int height, int bottom) {
  return top + height > bottom - kTextGap ? std::max(kTextTopmost, bottom - kTextGap - height) : top;
}

}  // namespace

int TMainQV::topOf(Below below) const {
  switch (below) {
    case Below::Bar: return pbar.top();
    case Below::Memo: return memShowMsg.top();
    case Below::Buttons: break;
  }
  return btnBack.top();
}

void TMainQV::fitText(const char* text, int left, int top, Below below) {
  ui::Toolkit& tk = toolkit();
  const ui::Font font = lblMessage.font();
  const std::vector<std::string> lines =
      ui::wrapText(text, kTextRight - left, [&](std::string_view s) { return tk.measureText(font, s).width; });
  const int height = int(lines.size()) * tk.measureText(font, "X").height;
  const int bottom = topOf(below);
  const int lacking = textTop(top, height, bottom) + height - (bottom - kTextGap);
  if (lacking <= 0) return;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&memShowMsg, &pbar, &btnBack, &btnNext, &btnCancel})
    c->setTop(c->top() + lacking);
  panLogo.setHeight(panLogo.height() + lacking);
  setClientHeight(clientHeight() + lacking);
}

void TMainQV::placeText(int left, int top, Below below) {
  lblMessage.setBounds(left, top, kTextRight - left, lblMessage.height());
  lblMessage.setTop(textTop(top, lblMessage.height(), topOf(below)));
}

void TMainQV::placeDriveControls() {
  ui::Toolkit& tk = toolkit();
  const ui::Font font = lblMessage.font();
  auto width = [&](std::string_view s) { return tk.measureText(font, s).width; };
  const std::vector<std::string> lines = ui::wrapText(lblMessage.text(), lblMessage.width(), width);
  if (lines.empty()) return;
  const int lineHeight = tk.measureText(font, "X").height;
  const int left = lblMessage.left();
  auto lineTop = [&](size_t line) { return lblMessage.top() + int(line) * lineHeight; };
  // The list goes under the first paragraph ("Select the supported ...",
  // however many lines it wraps to), in the room the blank lines leave.
  size_t firstBlank = 0;
  while (firstBlank < lines.size() && lines[firstBlank].find_first_not_of(' ') != std::string::npos) ++firstBlank;
  cboDrives.setTop(std::max(kDrivesTop, lineTop(firstBlank) + kTextGap));
  // The last line reads "version             to version": the old revision
  // goes in the gap after its first word, the new one after its end.
  const std::string& last = lines.back();
  const size_t gap = last.find(' ');
  const int oldLeft = left + width(last.substr(0, gap == std::string::npos ? last.size() : gap + 1));
  const int newLeft = left + width(last + " ");
  lblOldFW.setLeft(std::max(kOldRevisionLeft, oldLeft));
  lblNewFW.setLeft(std::max(kNewRevisionLeft, newLeft));
  // Each centred on the line (a label's font may differ from the text's).
  const int top = lineTop(lines.size() - 1);
  for (ui::Label* l : {&lblOldFW, &lblNewFW}) l->setTop(top + (lineHeight - l->height()) / 2);
}

}  // namespace tarvo
