// TShortMsg: the "please wait" notice shown without a modal loop while a long
// operation runs; its creator destroys it when the operation is over.
#pragma once
#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

class TShortMsg : public ui::Form {
 public:
  explicit TShortMsg(ui::Form* owner);

  ui::Label& Label1;

  // Shows the notice and runs the pending messages once so that it paints
  // before the caller goes on with its long operation.
  void showAndPaint();
};

}  // namespace tarvo
