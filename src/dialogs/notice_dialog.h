// The small notice and question dialogs that differ only in data: a dialog
// frame with the close box centred on the screen, the common picture at the
// left, one or two fixed-size bold labels, an OK button and maybe a Cancel
// button. Each form is one constant NoticeDesign row over this base.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "dialogs/answer_byte.h"
#include "dialogs/dialog_texts.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/types.h"

namespace tarvo {

// A label of fixed size in bold "Tahoma" 8 pt, black.
struct NoticeLabel {
  int left, top, width, height;
  bool wordWrap;
  const char* text;
};

// A plain button, 101x25.
struct NoticeButton {
  int left, top;
  const char* text;
};

struct NoticeDesign {
  const char* className;
  ui::Size client;
  int imageTop;  // the picture's left is 8 in every notice
  NoticeLabel label1;
  std::optional<NoticeLabel> label2;
  NoticeButton ok;
  std::optional<NoticeButton> cancel;
  std::span<const ControlTexts> texts;  // the caption is the notices' common one
};

class NoticeDialog : public ui::Form {
 public:
  // Declared in the order the controls are created (their order on the form).
  ui::Image& Image1;
  ui::Label& Label1;

 private:
  ui::Label* label2_;

 public:
  ui::Button& cmdOK;

  // Chinese: the owner's caption; Japanese and English: the notices' own.
  void Translate(int32_t language);
  // Writes the consent to the answer byte when the dialog has one; closes.
  void cmdOKClick();

 protected:
  NoticeDialog(ui::Form* owner, const NoticeDesign& design);

  ui::Label& secondLabel() { return *label2_; }
  ui::Button& cancelButton() { return *cancel_; }
  void setAnswer(uint8_t* answer) { answer_.set(answer); }
  // Writes the refusal to the answer byte when the dialog has one; closes.
  void cancelClick();

 private:
  ui::Button* cancel_;
  const NoticeDesign& design_;
  AnswerByte answer_;
};

}  // namespace tarvo
