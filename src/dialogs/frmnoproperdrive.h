// TNoProperDrive: the notice that no drive fitting this program was found.
#pragma once
#include <cstdint>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TNoProperDrive : public ui::Form {
 public:
  explicit TNoProperDrive(ui::Form* owner);

  ui::Image& Image1;
  ui::Label& Label1;
  ui::Button& cmdOK;

  void Translate(int32_t language);
  void cmdOKClick();
};

}  // namespace tarvo
