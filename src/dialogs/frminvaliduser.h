// TInvalidUser: the notice that the user lacks administrator rights.
#pragma once
#include <cstdint>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TInvalidUser : public ui::Form {
 public:
  explicit TInvalidUser(ui::Form* owner);

  ui::Image& Image1;
  ui::Label& Label1;
  ui::Label& Label2;
  ui::Button& cmdOK;

  void Translate(int32_t language);
  void cmdOKClick();
};

}  // namespace tarvo
