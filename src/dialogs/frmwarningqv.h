// TfrmWarning: the precautions shown before flashing, with an Update button.
// Update writes 1 and Cancel writes 0 to the caller's continue flag; closing
// it otherwise leaves the flag unchanged. English only.
#pragma once
#include <cstdint>

#include "dialogs/answer_byte.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TfrmWarning : public ui::Form {
 public:
  explicit TfrmWarning(ui::Form* owner);

  ui::Image& Image1;
  ui::Label& Label1;
  ui::Label& Label2;
  ui::Label& Label3;
  ui::Button& cmdOK;
  ui::Button& cmdCancel;

  void SetAnswer(uint8_t* answer) { answer_.set(answer); }
  void cmdOKClick();
  void cmdCancelClick();

 private:
  AnswerByte answer_;
};

}  // namespace tarvo
