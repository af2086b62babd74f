// The restart buttons shared by the restart dialogs: a Later button of the
// Close kind and a restart button of the Yes kind, and the restart itself.
#pragma once
#include <string>

#include "ui/control.h"

namespace tarvo {

// A bold bitmap button of `kind` at the given place with its text and hint.
void setRestartButton(ui::Button& button, ui::ButtonKind kind, int left, int top, int width,
                      const std::string& text, const std::string& hint);

// Asks the system to restart through a freshly built OSInfo. A refused restart
// shows nothing; the caller goes on.
bool requestRestart();

}  // namespace tarvo
