// TUpdateCfm: the last question before a drive is flashed, showing the drive's
// revision beside the one the package writes. Update writes 1 and Cancel (or
// Esc) writes 0 to the caller's continue flag; there is no close box.
#pragma once
#include <cstdint>

#include "dialogs/answer_byte.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TUpdateCfm : public ui::Form {
 public:
  explicit TUpdateCfm(ui::Form* owner);

  ui::Label& Label1;
  ui::Image& Image1;
  ui::GroupBox& GroupBox1;
  ui::Label& Label2;
  ui::Label& Label3;
  ui::Label& Label4;
  ui::Label& Label5;
  ui::Label& lblOldFW;  // written by the caller: the drive's revision
  ui::Label& Label8;
  ui::Label& lblNewFW;  // written by the caller: the package's new revision
  ui::Button& cmdOK;
  ui::Button& cmdCancel;

  void SetAnswer(uint8_t* answer) { answer_.set(answer); }
  // Texts of the language; the revisions and the arrow stay as they are.
  void Translate(int32_t language);
  void cmdOKClick();
  void cmdCancelClick();

 private:
  AnswerByte answer_;
};

}  // namespace tarvo
