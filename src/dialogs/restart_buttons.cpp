#include "dialogs/restart_buttons.h"

#include "os/os_info.h"

namespace tarvo {

namespace {
// The restart dialogs' buttons are all of the design's button height.
constexpr int kButtonHeight = 25;
}  // namespace

void setRestartButton(ui::Button& button, ui::ButtonKind kind, int left, int top, int width,
                      const std::string& text, const std::string& hint) {
  button.setKind(kind);
  button.setBounds(left, top, width, kButtonHeight);
  button.setText(text);
  button.setHint(hint);
  button.setFontStyle(true);
}

bool requestRestart() {
  OSInfo os;
  return os.restartComputer();
}

}  // namespace tarvo
