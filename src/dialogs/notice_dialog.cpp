#include "dialogs/notice_dialog.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"

namespace tarvo {

namespace {

// The design width of a notice button.
constexpr int kButtonWidth = 101;
constexpr int kButtonHeight = 25;
constexpr int kImageLeft = 8;

// The notices' caption; in Chinese the owner's caption stands instead. The
// Japanese one has an ideographic (full-width) space.
constexpr CaptionTexts kNoticeCaption{
    .text = {.chinese = nullptr, .japanese = "ファームウェア　アップデータ", .english = "Firmware Updater"},
    .chineseFromOwner = true};

ui::Label* addLabel(ui::Form& form, const char* name, const std::optional<NoticeLabel>& design) {
  return design ? &form.add<ui::Label>(name) : nullptr;
}

ui::Button* addButton(ui::Form& form, const char* name, const std::optional<NoticeButton>& design) {
  return design ? &form.add<ui::Button>(name) : nullptr;
}

void placeLabel(ui::Label& label, const NoticeLabel& d) {
  label.setAutoSize(false);
  label.setWordWrap(d.wordWrap);
  label.setFont(designFont("Tahoma", 8, true));
  label.setColor(ui::clBlack);
  label.setBounds(d.left, d.top, d.width, d.height);
  label.setText(d.text);
}

void placeButton(ui::Button& button, const NoticeButton& d) {
  button.setBounds(d.left, d.top, kButtonWidth, kButtonHeight);
  button.setText(d.text);
}

}  // namespace

NoticeDialog::NoticeDialog(ui::Form* owner, const NoticeDesign& design)
    : ui::Form(design.className, owner),
      Image1(add<ui::Image>("Image1")),
      Label1(add<ui::Label>("Label1")),
      label2_(addLabel(*this, "Label2", design.label2)),
      cmdOK(add<ui::Button>("cmdOK")),
      cancel_(addButton(*this, "cmdCancel", design.cancel)),
      design_(design) {
  setCaption(kNoticeCaption.text.english);
  setBorderStyle(ui::BorderStyle::Dialog);
  setBorderIcons(ui::biSystemMenu);
  setPosition(ui::FormPosition::ScreenCenter);
  setClientSize(design.client.width, design.client.height);
  setFont(dialogFormFont());

  setDialogIcon(Image1);
  Image1.setLeft(kImageLeft);
  Image1.setTop(design.imageTop);
  placeLabel(Label1, design.label1);
  if (label2_) placeLabel(*label2_, *design.label2);
  placeButton(cmdOK, design.ok);
  cmdOK.setDefault(true);
  cmdOK.onClick = [this] { cmdOKClick(); };
  if (cancel_) {
    placeButton(*cancel_, *design.cancel);
    cancel_->onClick = [this] { cancelClick(); };
  }
}

void NoticeDialog::Translate(int32_t language) {
  translateForm(*this, languageOf(language), kNoticeCaption, design_.texts);
}

void NoticeDialog::cmdOKClick() {
  answer_.write(kAnswerConsent);
  close();
}

void NoticeDialog::cancelClick() {
  answer_.write(kAnswerRefuse);
  close();
}

}  // namespace tarvo
