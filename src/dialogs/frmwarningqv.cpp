#include "dialogs/frmwarningqv.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"

namespace tarvo {

namespace {
// The three precautions: fixed size, word wrap, bold "Verdana" 9 pt, black.
// The third one runs over two lines.
void setPrecaution(ui::Label& label, int top, int height, const char* text) {
  label.setAutoSize(false);
  label.setWordWrap(true);
  label.setFont(designFont("Verdana", 9, true));
  label.setColor(ui::clBlack);
  label.setBounds(64, top, 360, height);
  label.setText(text);
}
}  // namespace

TfrmWarning::TfrmWarning(ui::Form* owner)
    : ui::Form("TfrmWarning", owner),
      Image1(add<ui::Image>("Image1")),
      Label1(add<ui::Label>("Label1")),
      Label2(add<ui::Label>("Label2")),
      Label3(add<ui::Label>("Label3")),
      cmdOK(add<ui::Button>("cmdOK")),
      cmdCancel(add<ui::Button>("cmdCancel")) {
  setCaption("Warning Information");
  setPosition(ui::FormPosition::ScreenCenter);
  setClientSize(432, 145);
  setFont(designFont("Tahoma", 8));

  setDialogIcon(Image1);
  Image1.setLeft(16);
  Image1.setTop(16);
  setPrecaution(Label1, 12, 16, "1. Please remove any media from drive.");
  setPrecaution(Label2, 28, 16, "2. Close other open programs.");
  setPrecaution(Label3, 44, 32,
                "3. WARNING : Do not shutdown/power down system\r     when firmware is being updated !");

  cmdOK.setKind(ui::ButtonKind::OK);
  cmdOK.setFont(designFont("Tahoma", 8, true));
  cmdOK.setBounds(95, 84, 96, 25);
  cmdOK.setText("Update");
  cmdOK.onClick = [this] { cmdOKClick(); };

  cmdCancel.setKind(ui::ButtonKind::Cancel);
  cmdCancel.setFont(designFont("Tahoma", 8, true));
  cmdCancel.setBounds(231, 84, 96, 25);
  cmdCancel.onClick = [this] { cmdCancelClick(); };
}

void TfrmWarning::cmdOKClick() {
  answer_.write(kAnswerConsent);
  close();
}

void TfrmWarning::cmdCancelClick() {
  answer_.write(kAnswerRefuse);
  close();
}

}  // namespace tarvo
