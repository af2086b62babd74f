#include "dialogs/frmrebootqv.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/restart_buttons.h"

namespace tarvo {

TfrmRestart::TfrmRestart(ui::Form* owner)
    : ui::Form("TfrmRestart", owner),
      Image1(add<ui::Image>("Image1")),
      Label1(add<ui::Label>("Label1")),
      cmdRebootLater(add<ui::Button>("cmdRebootLater")),
      cmdRebootNow(add<ui::Button>("cmdRebootNow")) {
  setCaption("Restart Warning");
  setPosition(ui::FormPosition::ScreenCenter);
  setClientSize(325, 123);
  setFont(designFont("Verdana", 8));

  setDialogIcon(Image1);
  Image1.setLeft(16);
  Image1.setTop(8);
  Label1.setFont(designFont("Verdana", 8, true));
  Label1.setColor(ui::clBlack);
  Label1.setText("Your computer needs to restart for\rchanges to take effect.  Restart now?");
  Label1.setBounds(56, 12, 0, 0);

  setRestartButton(cmdRebootLater, ui::ButtonKind::Close, 71, 60, 77, "&Later", "Reboot Later");
  cmdRebootLater.setFont(designFont("Tahoma", 8, true));
  cmdRebootLater.onClick = [this] { cmdRebootLaterClick(); };
  setRestartButton(cmdRebootNow, ui::ButtonKind::Yes, 179, 60, 77, "&Restart", "Reboot Now");
  cmdRebootNow.setFont(designFont("Tahoma", 8, true));
  cmdRebootNow.onClick = [this] { cmdRebootNowClick(); };
}

void TfrmRestart::cmdRebootLaterClick() { close(); }

// The Yes kind of the button ends the dialog once this returns.
void TfrmRestart::cmdRebootNowClick() { requestRestart(); }

}  // namespace tarvo
