#include "dialogs/frmreboot.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/restart_buttons.h"

namespace tarvo {

TReboot::TReboot(ui::Form* owner)
    : ui::Form("TReboot", owner),
      Label1(add<ui::Label>("Label1")),
      Image1(add<ui::Image>("Image1")),
      Label2(add<ui::Label>("Label2")),
      cmdRebootLater(add<ui::Button>("cmdRebootLater")),
      cmdRebootNow(add<ui::Button>("cmdRebootNow")) {
  setCaption("Reboot Warning");
  setBorderStyle(ui::BorderStyle::Dialog);
  setBorderIcons(0);
  setPosition(ui::FormPosition::OwnerCenter);
  setClientSize(302, 104);
  setFont(dialogFormFont());
  setDialogWindowIcon(*this);

  Label1.setFont(designFont("Tahoma", 8, true));
  Label1.setColor(ui::clNavy);
  Label1.setText("Your computer needs to be rebooted.");
  Label1.setBounds(56, 20, 0, 0);
  setDialogIcon(Image1);
  Image1.setLeft(16);
  Image1.setTop(8);
  Label2.setFont(designFont("Tahoma", 8));
  Label2.setColor(ui::clNavy);
  Label2.setText("A reboot is necesarry, and that all data should be saved. ");
  Label2.setBounds(16, 40, 0, 0);

  setRestartButton(cmdRebootLater, ui::ButtonKind::Close, 71, 68, 77, "&Later", "Reboot Later");
  cmdRebootLater.onClick = [this] { cmdRebootLaterClick(); };
  setRestartButton(cmdRebootNow, ui::ButtonKind::Yes, 163, 68, 77, "&Now", "Reboot Now");
  cmdRebootNow.onClick = [this] { cmdRebootNowClick(); };
}

namespace {

constexpr CaptionTexts kCaption{.text = {.chinese = "重新啟動警告", .japanese = "再起動警告", .english = "Reboot Warning"}};

// The English texts drop the design's accelerator marks and trailing space;
// the Japanese second line keeps the design text.
constexpr ControlTexts kTexts[] = {
    {.control = "Label1",
     .text = {.chinese = "您的電腦必須重新啟動 !",
              .japanese = "システムを再起動する必要があります。 !",
              .english = "Your computer needs to be rebooted."},
     .japanesePoints = 9},
    {.control = "Label2",
     .text = {.chinese = "      您需要重新啟動電腦,請先儲存目前所有的資料!",
              .japanese = nullptr,
              .english = "A reboot is necesarry, and that all data should be saved."}},
    {.control = "cmdRebootLater", .text = {.chinese = "稍後", .japanese = "あとで", .english = "Later"}, .japanesePoints = 8},
    {.control = "cmdRebootNow", .text = {.chinese = "立即", .japanese = "いま", .english = "Now"}, .japanesePoints = 8},
};

}  // namespace

void TReboot::Translate(int32_t language) { translateForm(*this, languageOf(language), kCaption, kTexts); }

// The Close kind of the button closes the form after this: the result is Cancel.
void TReboot::cmdRebootLaterClick() { close(); }

// The Yes kind of the button has already set the Yes result, which ends the
// dialog once this returns, whether or not the system accepted the restart.
void TReboot::cmdRebootNowClick() { requestRestart(); }

}  // namespace tarvo
