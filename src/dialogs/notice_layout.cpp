#include "dialogs/notice_layout.h"

#include "dialogs/dialog_fonts.h"

namespace tarvo {

void setNoticeFrame(ui::Form& form, const std::string& caption, int clientWidth, int clientHeight) {
  form.setCaption(caption);
  form.setBorderStyle(ui::BorderStyle::Dialog);
  form.setBorderIcons(ui::biSystemMenu);
  form.setPosition(ui::FormPosition::ScreenCenter);
  form.setClientSize(clientWidth, clientHeight);
  form.setFont(dialogFormFont());
}

void setBoldLabel(ui::Label& label, int left, int top, int width, int height, bool wordWrap,
                  const std::string& text) {
  label.setAutoSize(false);
  label.setWordWrap(wordWrap);
  label.setFont(designFont("Tahoma", 8, true));
  label.setColor(ui::clBlack);
  label.setBounds(left, top, width, height);
  label.setText(text);
}

void setPlainButton(ui::Button& button, int left, int top, const std::string& text, int width,
                    int height) {
  button.setBounds(left, top, width, height);
  button.setText(text);
}

std::string ownerCaption(const ui::Form& form, const std::string& fallback) {
  return form.owner() ? form.owner()->caption() : fallback;
}

}  // namespace tarvo
