// TShowMsg: the question whether to go on with a drive whose firmware is
// already current. Yes writes 1 and No writes 0 to the caller's answer byte;
// closing it any other way leaves the byte as the caller set it.
#pragma once
#include <cstdint>

#include "dialogs/answer_byte.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TShowMsg : public ui::Form {
 public:
  explicit TShowMsg(ui::Form* owner);

  ui::Image& Image1;
  ui::Label& lblShowMsg;
  ui::Button& cmdYes;
  ui::Button& cmdNo;

  // Remembers the caller's continue flag (null: the buttons write nothing).
  void SetAnswer(uint8_t* answer) { answer_.set(answer); }
  // Texts of the language where the mode translates the question (others keep the
  // design), then sizes the form to its text and centres the buttons.
  void Translate(int32_t language, int32_t mode);

  void cmdYesClick();
  void cmdNoClick();
  void FormClose();

 private:
  AnswerByte answer_;
};

}  // namespace tarvo
