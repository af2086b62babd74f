// TfrmRestart: the restart question of the edition that restarts on its own
// terms (English only). Restart restarts the computer; Later closes.
#pragma once
#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TfrmRestart : public ui::Form {
 public:
  explicit TfrmRestart(ui::Form* owner);

  ui::Image& Image1;
  ui::Label& Label1;
  ui::Button& cmdRebootLater;
  ui::Button& cmdRebootNow;

  void cmdRebootLaterClick();
  void cmdRebootNowClick();
};

}  // namespace tarvo
