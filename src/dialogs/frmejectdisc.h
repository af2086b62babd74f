// TEjectDisc: the question whether to eject the disc in the drive. OK writes 1
// and Cancel writes 0 to the caller's eject flag; closing it otherwise leaves
// the flag as the caller set it.
#pragma once
#include <cstdint>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TEjectDisc : public ui::Form {
 public:
  explicit TEjectDisc(ui::Form* owner);

  ui::Image& Image1;
  ui::Label& Label1;
  ui::Label& Label2;
  ui::Button& cmdOK;
  ui::Button& cmdCancel;

  // Remembers the caller's eject flag (null: the buttons write nothing).
  void SetAnswer(uint8_t* answer) { answer_ = answer; }

  void Translate(int32_t language);
  void cmdOKClick();
  void cmdCancelClick();

 private:
  uint8_t* answer_ = nullptr;
};

}  // namespace tarvo
