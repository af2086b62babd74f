#include "dialogs/frmupdatecfm.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"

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

void TUpdateCfm::Translate(int32_t language) {
  switch (languageOf(language)) {
    case Language::Chinese:
      setCaption("更新確認 ...");
      Label1.setText("您按了更新的按鈕以後 , 您所選擇的光碟機托盤會退出 , 然後這個程式將更新韌體");
      Label2.setText("韌體資訊");
      Label3.setText("目前");
      Label4.setText("更新後");
      Label5.setText("版本");
      cmdOK.setText("更新");
      cmdCancel.setText("取消");
      break;
    case Language::Japanese:
      setCaption("ファームウェアの確認");
      for (ui::Label* l : {&Label1, &Label2, &Label3, &Label4, &Label5}) setJapaneseFont(*l, 9);
      Label1.setText(
          "ファームウェアのアップデートを行います。\n[アップデート]ボタンをクリックすると、対象ドライブがイジェクトされアップデートが開始されます。");
      Label2.setText("ファームウェアの確認");
      Label3.setText("現在");
      Label4.setText("アップデート");
      Label5.setText("Version");
      setJapaneseFont(cmdOK, 8);
      cmdOK.setText("アップデート");
      setJapaneseFont(cmdCancel, 8);
      cmdCancel.setText("キャンセル");
      break;
    case Language::English:
      setCaption("Update Confirm ...");
      Label1.setText("Do not open the drive while the update is running.\nClick the Update button to start the Update.");
      Label2.setText("FW Information");
      Label3.setText("Current");
      Label4.setText("After Updating");
      Label5.setText("Version");
      cmdOK.setText("Update");
      cmdCancel.setText("Cancel");
      break;
  }
}

void TUpdateCfm::cmdOKClick() {
  if (answer_) *answer_ = 1;
  close();
}

void TUpdateCfm::cmdCancelClick() {
  if (answer_) *answer_ = 0;
  close();
}

}  // namespace tarvo
