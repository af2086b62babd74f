#include "dialogs/frmshowmsg.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "package/mode_rules.h"

namespace tarvo {

TShowMsg::TShowMsg(ui::Form* owner)
    : ui::Form("TShowMsg", owner),
      Image1(add<ui::Image>("Image1")),
      lblShowMsg(add<ui::Label>("lblShowMsg")),
      cmdYes(add<ui::Button>("cmdYes")),
      cmdNo(add<ui::Button>("cmdNo")) {
  setCaption("ShowMsg");
  setBorderStyle(ui::BorderStyle::Dialog);
  setBorderIcons(ui::biSystemMenu);
  setPosition(ui::FormPosition::OwnerCenter);
  setClientSize(362, 104);
  setFont(dialogFormFont());
  setDialogWindowIcon(*this);

  setDialogIcon(Image1);
  Image1.setLeft(8);
  Image1.setTop(16);

  lblShowMsg.setFont(designFont("Tahoma", 8));
  lblShowMsg.setText("Your drive's Firmware is already the most updated ! ");
  lblShowMsg.setBounds(60, 27, 0, 0);

  cmdYes.setBitmap(true);
  cmdYes.setBounds(110, 68, 77, 25);
  cmdYes.setText("&Yes");
  cmdYes.setHint("Yes");
  cmdYes.setDefault(true);
  cmdYes.setModalResult(ui::mrYes);
  cmdYes.onClick = [this] { cmdYesClick(); };

  cmdNo.setBitmap(true);
  cmdNo.setBounds(193, 68, 77, 25);
  cmdNo.setText("&No");
  cmdNo.setHint("No");
  cmdNo.setCancel(true);
  cmdNo.setModalResult(ui::mrNo);
  cmdNo.onClick = [this] { cmdNoClick(); };

  onClose = [this] { FormClose(); };
}

void TShowMsg::Translate(int32_t language, int32_t mode) {
  const ModeRules& rules = modeRules(mode);
  if (rules.questionTranslated) {
    if (rules.questionBig5Font && languageOf(language) == Language::English) {
      ui::Font f = lblShowMsg.font();
      f.charset = ui::kChineseBig5Charset;
      f.setSize(9);
      lblShowMsg.setFont(f);
    }
    setCaption("Warning");
    switch (languageOf(language)) {
      case Language::Chinese:
        lblShowMsg.setText("您的光碟機韌體已經是最新版本 !\n您確定要繼續嗎 ?");
        cmdYes.setText("確定");
        cmdNo.setText("取消");
        break;
      case Language::Japanese:
        setJapaneseFont(lblShowMsg);
        setJapaneseFont(cmdYes);
        setJapaneseFont(cmdNo);
        lblShowMsg.setText(
            "お客様のドライブのファームウェアはすでに最新バージョンになっています。 \n継続しますか？");
        cmdYes.setText("はい");
        cmdNo.setText("いいえ");
        break;
      case Language::English:
        lblShowMsg.setText("Your drive's Firmware is already the most updated !\nDo you wish to continue ?");
        cmdYes.setText("&Yes");
        cmdNo.setText("&No");
        break;
    }
  }
  // The form follows its text: the label has sized itself, the buttons sit
  // 10 pixels apart around the middle.
  const int width = Image1.width() + lblShowMsg.width() + 34;
  setClientWidth(width);
  cmdYes.setLeft(width / 2 - cmdYes.width() - 5);
  cmdNo.setLeft(width / 2 + 5);
}

void TShowMsg::cmdYesClick() {
  if (answer_) *answer_ = 1;
  close();
}

void TShowMsg::cmdNoClick() {
  if (answer_) *answer_ = 0;
  close();
}

void TShowMsg::FormClose() {}

}  // namespace tarvo
