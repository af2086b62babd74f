#include "dialogs/frmshortmsg.h"

#include "dialogs/dialog_fonts.h"
#include "ui/application.h"

namespace tarvo {

TShortMsg::TShortMsg(ui::Form* owner)
    : ui::Form("TShortMsg", owner), Label1(add<ui::Label>("Label1")) {
  setCaption("Please wait...");
  setBorderIcons(0);
  setStayOnTop(true);
  setPosition(ui::FormPosition::ScreenCenter);
  setClientSize(355, 79);
  setFont(dialogFormFont());
  Label1.setAutoSize(false);
  Label1.setAlignment(ui::Alignment::Center);
  Label1.setBounds(32, 16, 297, 17);
  Label1.setText("Creating service and scanning port, please wait ...");
}

void TShortMsg::showAndPaint() {
  show();
  ui::application().processMessages();
}

}  // namespace tarvo
