// TReboot: the restart question after a successful update. Now restarts the
// computer and ends the dialog with the Yes result; Later (or a close) ends it
// with Cancel and restarts nothing.
#pragma once
#include <cstdint>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TReboot : public ui::Form {
 public:
  explicit TReboot(ui::Form* owner);

  ui::Label& Label1;
  ui::Image& Image1;
  ui::Label& Label2;
  ui::Button& cmdRebootLater;
  ui::Button& cmdRebootNow;

  void Translate(int32_t language);
  void cmdRebootLaterClick();
  void cmdRebootNowClick();
};

}  // namespace tarvo
