#include "dialogs/frmmostupdate.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/notice_layout.h"

namespace tarvo {

TMostUpdate::TMostUpdate(ui::Form* owner)
    : ui::Form("TMostUpdate", owner),
      Image1(add<ui::Image>("Image1")),
      Label1(add<ui::Label>("Label1")),
      cmdOK(add<ui::Button>("cmdOK")) {
  setNoticeFrame(*this, "Firmware Updater", 407, 105);
  setDialogIcon(Image1);
  Image1.setLeft(8);
  Image1.setTop(8);
  setBoldLabel(Label1, 56, 20, 337, 33, true, "This DVD drive does not need update.");
  setPlainButton(cmdOK, 148, 68, "OK");
  cmdOK.setDefault(true);
  cmdOK.onClick = [this] { cmdOKClick(); };
}

void TMostUpdate::Translate(int32_t language) {
  switch (languageOf(language)) {
    case Language::Chinese:
      setCaption(ownerCaption(*this, caption()));
      Label1.setText("您的光碟機韌體已經是最新版本 !");
      cmdOK.setText("確定");
      break;
    case Language::Japanese:
      setCaption("ファームウェア　アップデータ");
      setJapaneseFont(Label1, 9);
      Label1.setText("DVDドライブのファームウェアは書き換え不要です。");
      setJapaneseFont(cmdOK, 10);
      break;
    case Language::English:
      setCaption("Firmware Updater");
      break;
  }
}

void TMostUpdate::cmdOKClick() { close(); }

}  // namespace tarvo
