// TEjectDisc: the question whether to eject the disc in the drive. OK writes 1
// and Cancel writes 0 to the caller's eject flag; closing it otherwise leaves
// the flag as the caller set it.
#pragma once
#include <cstdint>

#include "dialogs/notice_dialog.h"

namespace tarvo {

class TEjectDisc : public NoticeDialog {
 public:
  explicit TEjectDisc(ui::Form* owner);

  ui::Label& Label2;
  ui::Button& cmdCancel;

  // Remembers the caller's eject flag (null: the buttons write nothing).
  void SetAnswer(uint8_t* answer) { setAnswer(answer); }
  void cmdCancelClick() { cancelClick(); }
};

}  // namespace tarvo
