// TMostUpdate: the notice that the drive needs no update.
#pragma once
#include <cstdint>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TMostUpdate : public ui::Form {
 public:
  explicit TMostUpdate(ui::Form* owner);

  ui::Image& Image1;
  ui::Label& Label1;
  ui::Button& cmdOK;

  void Translate(int32_t language);
  void cmdOKClick();
};

}  // namespace tarvo
