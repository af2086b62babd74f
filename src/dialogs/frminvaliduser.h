// TInvalidUser: the notice that the user lacks administrator rights.
#pragma once
#include "dialogs/notice_dialog.h"

namespace tarvo {

class TInvalidUser : public NoticeDialog {
 public:
  explicit TInvalidUser(ui::Form* owner);

  ui::Label& Label2;
};

}  // namespace tarvo
