// TMostUpdate: the notice that the drive needs no update.
#pragma once
#include "dialogs/notice_dialog.h"

namespace tarvo {

class TMostUpdate : public NoticeDialog {
 public:
  explicit TMostUpdate(ui::Form* owner);
};

}  // namespace tarvo
