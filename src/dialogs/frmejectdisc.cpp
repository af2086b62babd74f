#include "dialogs/frmejectdisc.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/notice_layout.h"

namespace tarvo {

TEjectDisc::TEjectDisc(ui::Form* owner)
    : ui::Form("TEjectDisc", owner),
      Image1(add<ui::Image>("Image1")),
      Label1(add<ui::Label>("Label1")),
      Label2(add<ui::Label>("Label2")),
      cmdOK(add<ui::Button>("cmdOK")),
      cmdCancel(add<ui::Button>("cmdCancel")) {
  setNoticeFrame(*this, "Firmware Updater", 383, 119);
  setDialogIcon(Image1);
  Image1.setLeft(8);
  Image1.setTop(4);
  setBoldLabel(Label1, 56, 16, 317, 13, false, "Under insert disk");
  setBoldLabel(Label2, 56, 36, 317, 26, true, "Please click \"OK\" button and eject the disk.");
  setPlainButton(cmdOK, 60, 80, "OK");
  cmdOK.setDefault(true);
  cmdOK.onClick = [this] { cmdOKClick(); };
  setPlainButton(cmdCancel, 204, 80, "Cancel");
  cmdCancel.onClick = [this] { cmdCancelClick(); };
}

void TEjectDisc::Translate(int32_t language) {
  switch (languageOf(language)) {
    case Language::Chinese:
      setCaption(ownerCaption(*this, caption()));
      Label1.setText("光碟機內有碟片 !");
      Label2.setText("請按下 OK 按鍵退出光碟片");
      cmdOK.setText("確定");
      cmdCancel.setText("取消");
      break;
    case Language::Japanese:
      setCaption("ファームウェア　アップデータ");
      setJapaneseFont(Label1, 9);
      Label1.setText("ディスクが挿入されています。");
      setJapaneseFont(Label2, 9);
      Label2.setText("「OK」をクリックしてディスクを取り出してください。");
      setJapaneseFont(cmdOK, 10);
      setJapaneseFont(cmdCancel, 9);
      cmdCancel.setText("キャンセル");
      break;
    case Language::English:
      setCaption("Firmware Updater");
      break;
  }
}

void TEjectDisc::cmdOKClick() {
  if (answer_) *answer_ = 1;
  close();
}

void TEjectDisc::cmdCancelClick() {
  if (answer_) *answer_ = 0;
  close();
}

}  // namespace tarvo
