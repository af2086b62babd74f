#include "dialogs/frminvaliduser.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/notice_layout.h"

namespace tarvo {

TInvalidUser::TInvalidUser(ui::Form* owner)
    : ui::Form("TInvalidUser", owner),
      Image1(add<ui::Image>("Image1")),
      Label1(add<ui::Label>("Label1")),
      Label2(add<ui::Label>("Label2")),
      cmdOK(add<ui::Button>("cmdOK")) {
  setNoticeFrame(*this, "Firmware Updater", 408, 128);
  setDialogIcon(Image1);
  Image1.setLeft(8);
  Image1.setTop(8);
  setBoldLabel(Label1, 56, 20, 337, 13, false, "Logined by non-permission user .");
  setBoldLabel(Label2, 56, 44, 333, 26, true, "Please login again by administrator user.");
  setPlainButton(cmdOK, 156, 84, "OK");
  cmdOK.setDefault(true);
  cmdOK.onClick = [this] { cmdOKClick(); };
}

void TInvalidUser::Translate(int32_t language) {
  switch (languageOf(language)) {
    case Language::Chinese:
      setCaption(ownerCaption(*this, caption()));
      Label1.setText("存取遭拒 ! 您必須具有管理者權限才能更新光碟機韌體 !");
      Label2.hide();
      cmdOK.setText("確定");
      break;
    case Language::Japanese:
      setCaption("ファームウェア　アップデータ");
      setJapaneseFont(Label1, 9);
      Label1.setText("制限ユーザーでログインしています。");
      setJapaneseFont(Label2, 9);
      Label2.setText("このプログラムは管理者ユーザーでログインして\n実行してください。");
      setJapaneseFont(cmdOK, 10);
      break;
    case Language::English:
      setCaption("Firmware Updater");
      break;
  }
}

void TInvalidUser::cmdOKClick() { close(); }

}  // namespace tarvo
