// TRebootOLBA: the stay-on-top restart notice of the OLBA edition. Its single
// button restarts the computer; there is no Later choice and no close box.
#pragma once
#include <cstdint>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TRebootOLBA : public ui::Form {
 public:
  explicit TRebootOLBA(ui::Form* owner);

  ui::Label& Label1;
  ui::Image& Image1;
  ui::Label& Label2;
  ui::Button& cmdRebootOLBANow;

  void Translate(int32_t language);
  void cmdRebootOLBANowClick();
};

}  // namespace tarvo
