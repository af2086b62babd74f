#include "dialogs/frmrebootolba.h"

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_icon.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/restart_buttons.h"

namespace tarvo {

TRebootOLBA::TRebootOLBA(ui::Form* owner)
    : ui::Form("TRebootOLBA", owner),
      Label1(add<ui::Label>("Label1")),
      Image1(add<ui::Image>("Image1")),
      Label2(add<ui::Label>("Label2")),
      cmdRebootOLBANow(add<ui::Button>("cmdRebootOLBANow")) {
  setCaption("Reboot Warning");
  setBorderStyle(ui::BorderStyle::Dialog);
  setBorderIcons(0);
  setStayOnTop(true);
  setPosition(ui::FormPosition::OwnerCenter);
  setClientSize(448, 147);
  setFont(dialogFormFont());
  setDialogWindowIcon(*this);

  Label1.setAutoSize(false);
  Label1.setFont(designFont("Tahoma", 8, true));
  Label1.setColor(ui::clBlack);
  Label1.setBounds(52, 12, 377, 13);
  Label1.setText("The firmware has been successfully updated.");
  setDialogIcon(Image1);
  Image1.setLeft(12);
  Image1.setTop(8);
  Label2.setAutoSize(false);
  Label2.setWordWrap(true);
  Label2.setFont(designFont("Tahoma", 8, true));
  Label2.setColor(ui::clBlack);
  Label2.setBounds(52, 52, 385, 45);
  Label2.setText("Please restart your computer to complete the installation.");

  setRestartButton(cmdRebootOLBANow, ui::ButtonKind::Yes, 167, 112, 102, "Reboot", "RebootOLBA Now");
  cmdRebootOLBANow.onClick = [this] { cmdRebootOLBANowClick(); };
}

namespace {

constexpr CaptionTexts kCaption{.text = {.chinese = "重新啟動警告", .japanese = "再起動警告", .english = "Reboot Warning"}};

constexpr ControlTexts kTexts[] = {
    {.control = "Label1",
     .text = {.chinese = "韌體更新已經完全成功 !",
              .japanese = "ファームウェアのアップデートは、正常に終了しました。",
              .english = "The firmware has been successfully updated."},
     .japanesePoints = 9},
    {.control = "Label2",
     .text = {.chinese = "新的韌體在重新啟動之後才能正常運作.\n請關閉視窗作業系統並重新啟動.",
              .japanese = "更新された内容は、コンピュータの再起動後有効になります。\n"
                          "Windowsを終了し、コンピュータを再起動してください。",
              .english = "Please restart your computer to complete the installation."},
     .japanesePoints = 9},
    {.control = "cmdRebootOLBANow",
     .text = {.chinese = "重新啟動", .japanese = "再起動", .english = "Reboot"},
     .japanesePoints = 8},
};

}  // namespace

void TRebootOLBA::Translate(int32_t language) { translateForm(*this, languageOf(language), kCaption, kTexts); }

// The Yes kind of the button ends the dialog once this returns.
void TRebootOLBA::cmdRebootOLBANowClick() { requestRestart(); }

}  // namespace tarvo
