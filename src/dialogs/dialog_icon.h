// The picture every dialog of the program shows at its left, and the window
// icon of the dialogs that carry their own. One place, so all dialogs agree.
#pragma once
#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

// The dialogs' common icon. The toolkit draws only the system's stock icons,
// so the warning sign stands for the program's own 32x32 picture.
inline constexpr ui::Icon kDialogIcon = ui::Icon::Warning;

// Puts the common icon into `image` at its natural 32x32 size.
void setDialogIcon(ui::Image& image);
// Gives the form the common icon as its window icon.
void setDialogWindowIcon(ui::Form& form);

}  // namespace tarvo
