#include "dialogs/dialog_icon.h"

namespace tarvo {

void setDialogIcon(ui::Image& image) {
  image.setIcon(kDialogIcon);
  image.setWidth(32);
  image.setHeight(32);
}

void setDialogWindowIcon(ui::Form& form) { form.setIcon(kDialogIcon); }

}  // namespace tarvo
