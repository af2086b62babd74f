#include "dialogs/frmshowmsg.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/dialog_texts.h"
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

namespace {

constexpr CaptionTexts kCaption{.text = {.chinese = "Warning", .japanese = "Warning", .english = "Warning"}};

// The Japanese texts come in "MS Gothic" at the controls' present size.
constexpr ControlTexts kTexts[] = {
    {.control = "lblShowMsg",
     .text = {.chinese = "您的光碟機韌體已經是最新版本 !\n您確定要繼續嗎 ?",
              .japanese = "お客様のドライブのファームウェアはすでに最新バージョンになっています。 \n継続しますか？",
              .english = "Your drive's Firmware is already the most updated !\nDo you wish to continue ?"},
     .japanesePoints = kPresentSize},
    {.control = "cmdYes", .text = {.chinese = "確定", .japanese = "はい", .english = "&Yes"}, .japanesePoints = kPresentSize},
    {.control = "cmdNo", .text = {.chinese = "取消", .japanese = "いいえ", .english = "&No"}, .japanesePoints = kPresentSize},
};

// The size the question takes in Big5 when a mode asks for it in English.
constexpr int kBig5Points = 9;
// The form is as wide as the picture, the text and this margin.
constexpr int kWidthBesideTheText = 34;
// Half the gap between the two buttons.
constexpr int kHalfButtonGap = 5;

}  // namespace

void TShowMsg::Translate(int32_t language, int32_t mode) {
  const ModeRules& rules = modeRules(mode);
  const Language lang = languageOf(language);
  if (rules.questionTranslated) {
    if (rules.questionBig5Font && lang == Language::English) {
      ui::Font f = lblShowMsg.font();
      f.charset = ui::kChineseBig5Charset;
      f.setSize(kBig5Points);
      lblShowMsg.setFont(f);
    }
    translateForm(*this, lang, kCaption, kTexts);
  }
  // The form follows its text: the label has sized itself, the buttons sit
  // 10 pixels apart around the middle.
  const int width = Image1.width() + lblShowMsg.width() + kWidthBesideTheText;
  setClientWidth(width);
  cmdYes.setLeft(width / 2 - cmdYes.width() - kHalfButtonGap);
  cmdNo.setLeft(width / 2 + kHalfButtonGap);
}

void TShowMsg::cmdYesClick() {
  answer_.write(kAnswerConsent);
  close();
}

void TShowMsg::cmdNoClick() {
  answer_.write(kAnswerRefuse);
  close();
}

void TShowMsg::FormClose() {}

}  // namespace tarvo
