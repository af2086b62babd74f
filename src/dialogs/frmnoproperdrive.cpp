#include "dialogs/frmnoproperdrive.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/notice_layout.h"

namespace tarvo {

TNoProperDrive::TNoProperDrive(ui::Form* owner)
    : ui::Form("TNoProperDrive", owner),
      Image1(add<ui::Image>("Image1")),
      Label1(add<ui::Label>("Label1")),
      cmdOK(add<ui::Button>("cmdOK")) {
  setNoticeFrame(*this, "Firmware Updater", 436, 104);
  setDialogIcon(Image1);
  Image1.setLeft(8);
  Image1.setTop(8);
  setBoldLabel(Label1, 56, 20, 365, 29, true, "No supported drive detected.");
  setPlainButton(cmdOK, 160, 64, "OK");
  cmdOK.setDefault(true);
  cmdOK.onClick = [this] { cmdOKClick(); };
}

void TNoProperDrive::Translate(int32_t language) {
  switch (languageOf(language)) {
    case Language::Chinese:
      setCaption(ownerCaption(*this, caption()));
      Label1.setText("您所使用的光碟機並不適用於這個韌體更新程式 !");
      cmdOK.setText("確定");
      break;
    case Language::Japanese:
      setCaption("ファームウェア　アップデータ");
      setJapaneseFont(Label1, 9);
      Label1.setText("このプログラムに対応したDVDドライプが見つかりません。");
      setJapaneseFont(cmdOK, 10);
      break;
    case Language::English:
      setCaption("Firmware Updater");
      break;
  }
}

void TNoProperDrive::cmdOKClick() { close(); }

}  // namespace tarvo
