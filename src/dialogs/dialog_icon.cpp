#include "dialogs/dialog_icon.h"

namespace tarvo {

namespace {
// The picture's natural size: a standard 32x32 icon.
constexpr int kIconSize = 32;
}  // namespace

void setDialogIcon(ui::Image& image) {
  image.setIcon(kDialogIcon);
  image.setWidth(kIconSize);
  image.setHeight(kIconSize);
}

void setDialogWindowIcon(ui::Form& form) { form.setIcon(kDialogIcon); }

}  // namespace tarvo
