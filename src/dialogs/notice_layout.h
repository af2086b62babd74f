// Building blocks shared by the small notice and question dialogs: the frame
// of a notice dialog and its fixed-size bold labels and plain buttons.
#pragma once
#include <string>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

// Dialog frame with the close box, centred on the screen, the given client
// size, the dialogs' form font.
void setNoticeFrame(ui::Form& form, const std::string& caption, int clientWidth, int clientHeight);
// A label of fixed size in bold "Tahoma" 8 pt, black.
void setBoldLabel(ui::Label& label, int left, int top, int width, int height, bool wordWrap,
                  const std::string& text);
// A plain button at the given place, 101x25 unless told.
void setPlainButton(ui::Button& button, int left, int top, const std::string& text,
                    int width = 101, int height = 25);
// The caption of the owner form, or `fallback` when there is no owner.
std::string ownerCaption(const ui::Form& form, const std::string& fallback);

}  // namespace tarvo
