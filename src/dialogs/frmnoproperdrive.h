// TNoProperDrive: the notice that no drive fitting this program was found.
#pragma once
#include "dialogs/notice_dialog.h"

namespace tarvo {

class TNoProperDrive : public NoticeDialog {
 public:
  explicit TNoProperDrive(ui::Form* owner);
};

}  // namespace tarvo
