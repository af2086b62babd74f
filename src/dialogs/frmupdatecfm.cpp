#include "dialogs/frmupdatecfm.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/dialog_texts.h"

namespace tarvo {

namespace {
void place(ui::Label& label, int left, int top, const char* text, ui::Alignment alignment,
           ui::Color color, bool underline = false) {
  label.setFontStyle(true, false, underline);
  label.setColor(color);
  label.setAlignment(alignment);
  label.setText(text);
  label.setBounds(left, top, 0, 0);
}
}  // namespace

TUpdateCfm::TUpdateCfm(ui::Form* owner)
    : ui::Form("TUpdateCfm", owner),
      Label1(add<ui::Label>("Label1")),
      Image1(add<ui::Image>("Image1")),
      GroupBox1(add<ui::GroupBox>("GroupBox1")),
      Label2(add<ui::Label>("Label2", &GroupBox1)),
      Label3(add<ui::Label>("Label3", &GroupBox1)),
      Label4(add<ui::Label>("Label4", &GroupBox1)),
      Label5(add<ui::Label>("Label5", &GroupBox1)),
      lblOldFW(add<ui::Label>("lblOldFW", &GroupBox1)),
      Label8(add<ui::Label>("Label8", &GroupBox1)),
      lblNewFW(add<ui::Label>("lblNewFW", &GroupBox1)),
      cmdOK(add<ui::Button>("cmdOK")),
      cmdCancel(add<ui::Button>("cmdCancel")) {
  setCaption("Update Confirm ...");
  setBorderStyle(ui::BorderStyle::Single);
  setBorderIcons(0);
  setPosition(ui::FormPosition::ScreenCenter);
  setClientSize(462, 212);
  setFont(dialogFormFont());
  setDialogWindowIcon(*this);

  Label1.setAutoSize(false);
  Label1.setWordWrap(true);
  Label1.setFont(designFont("Tahoma", 8, true));
  Label1.setColor(ui::clBlack);
  Label1.setBounds(52, 12, 396, 41);
  Label1.setText(
      "Do not open the drive while the update is running.\rClick the Update button to start the Update.");
  setDialogIcon(Image1);
  Image1.setBounds(8, 8, 33, 33);
  GroupBox1.setBounds(48, 56, 389, 109);
  GroupBox1.setText("");

  const ui::Color black = ui::clBlack;
  place(Label2, 13, 16, "FW information", ui::Alignment::Left, black, true);
  place(Label3, 117, 40, "Current", ui::Alignment::Center, black);
  place(Label4, 221, 40, "After Updating", ui::Alignment::Center, black);
  place(Label5, 37, 64, "Version", ui::Alignment::Right, black);
  place(lblOldFW, 121, 64, "XXXX", ui::Alignment::Left, ui::clNavy);
  place(Label8, 185, 64, "-->", ui::Alignment::Left, ui::clNavy);
  place(lblNewFW, 245, 64, "XXXX", ui::Alignment::Left, ui::clNavy);

  cmdOK.setKind(ui::ButtonKind::OK);
  cmdOK.setFont(designFont("Tahoma", 8, true));
  cmdOK.setBounds(119, 177, 96, 25);
  cmdOK.setText("Update");
  cmdOK.onClick = [this] { cmdOKClick(); };
  cmdCancel.setKind(ui::ButtonKind::Cancel);
  cmdCancel.setFont(designFont("Tahoma", 8, true));
  cmdCancel.setBounds(271, 177, 96, 25);
  cmdCancel.onClick = [this] { cmdCancelClick(); };
}

namespace {

constexpr CaptionTexts kCaption{
    .text = {.chinese = "更新確認 ...", .japanese = "ファームウェアの確認", .english = "Update Confirm ..."}};

// The revisions and the arrow are the caller's: no row touches them. The
// English Label2 has a capital I where the design has a small one.
constexpr ControlTexts kTexts[] = {
    {.control = "Label1",
     .text = {.chinese = "您按了更新的按鈕以後 , 您所選擇的光碟機托盤會退出 , 然後這個程式將更新韌體",
              .japanese = "ファームウェアのアップデートを行います。\n"
                          "[アップデート]ボタンをクリックすると、対象ドライブがイジェクトされアップデートが開始されます。",
              .english = "Do not open the drive while the update is running.\n"
                         "Click the Update button to start the Update."},
     .japanesePoints = 9},
    {.control = "Label2",
     .text = {.chinese = "韌體資訊", .japanese = "ファームウェアの確認", .english = "FW Information"},
     .japanesePoints = 9},
    {.control = "Label3", .text = {.chinese = "目前", .japanese = "現在", .english = "Current"}, .japanesePoints = 9},
    {.control = "Label4",
     .text = {.chinese = "更新後", .japanese = "アップデート", .english = "After Updating"},
     .japanesePoints = 9},
    {.control = "Label5", .text = {.chinese = "版本", .japanese = "Version", .english = "Version"}, .japanesePoints = 9},
    {.control = "cmdOK", .text = {.chinese = "更新", .japanese = "アップデート", .english = "Update"}, .japanesePoints = 8},
    {.control = "cmdCancel",
     .text = {.chinese = "取消", .japanese = "キャンセル", .english = "Cancel"},
     .japanesePoints = 8},
};

}  // namespace

void TUpdateCfm::Translate(int32_t language) { translateForm(*this, languageOf(language), kCaption, kTexts); }

void TUpdateCfm::cmdOKClick() {
  answer_.write(kAnswerConsent);
  close();
}

void TUpdateCfm::cmdCancelClick() {
  answer_.write(kAnswerRefuse);
  close();
}

}  // namespace tarvo
