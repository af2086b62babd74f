#include <memory>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/frmejectdisc.h"
#include "dialogs/frminvaliduser.h"
#include "dialogs/frmmostupdate.h"
#include "dialogs/frmnoproperdrive.h"
#include "dialogs/frmreboot.h"
#include "dialogs/frmrebootolba.h"
#include "dialogs/frmrebootqv.h"
#include "dialogs/frmshowmsg.h"
#include "dialogs/frmupdatecfm.h"
#include "dialogs/frmwarningqv.h"

namespace tarvo {
namespace {

// Every dialog with a picture shows the same icon at its left, and each kind
// of dialog is a form class of its own (a window class on Windows).
TEST_F(DialogTest, EveryDialogShowsTheCommonIcon) {
  struct Case {
    std::unique_ptr<ui::Form> form;
    const char* className;
    int left, top;
    bool ownWindowIcon;
  };
  Case cases[] = {
      {std::make_unique<TShowMsg>(&owner), "TShowMsg", 8, 16, true},
      {std::make_unique<TMostUpdate>(&owner), "TMostUpdate", 8, 8, false},
      {std::make_unique<TNoProperDrive>(&owner), "TNoProperDrive", 8, 8, false},
      {std::make_unique<TInvalidUser>(&owner), "TInvalidUser", 8, 8, false},
      {std::make_unique<TEjectDisc>(&owner), "TEjectDisc", 8, 4, false},
      {std::make_unique<TfrmWarning>(&owner), "TfrmWarning", 16, 16, false},
      {std::make_unique<TReboot>(&owner), "TReboot", 16, 8, true},
      {std::make_unique<TRebootOLBA>(&owner), "TRebootOLBA", 12, 8, true},
      {std::make_unique<TfrmRestart>(&owner), "TfrmRestart", 16, 8, false},
      {std::make_unique<TUpdateCfm>(&owner), "TUpdateCfm", 8, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    EXPECT_EQ(c.form->className(), c.className);
    EXPECT_EQ(c.form->owner(), &owner);
    auto* image = c.form->findAs<ui::Image>("Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->icon(), kDialogIcon);
    EXPECT_EQ(image->left(), c.left);
    EXPECT_EQ(image->top(), c.top);
    EXPECT_EQ(c.form->icon() == kDialogIcon, c.ownWindowIcon);
  }
}

}  // namespace
}  // namespace tarvo
