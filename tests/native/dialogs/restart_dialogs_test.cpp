#include <string>

#include "dialog_fixture.h"
#include "dialogs/frmreboot.h"
#include "dialogs/frmrebootolba.h"
#include "dialogs/frmrebootqv.h"
#include "os/fake/fake_system_services.h"

namespace tarvo {
namespace {

using ui::UserAction;

class RestartDialogTest : public DialogTest {
 protected:
  FakeSystemServices services;
  ScopedSystemServices scoped{services};
  size_t restarts() const { return services.exitWindowsCalls().size(); }
};

TEST_F(RestartDialogTest, RebootTranslate) {
  struct Case {
    int32_t language;
    const char *caption, *label1, *label2, *later, *now;
    int gothic;  // Label1 and button points in Japanese, 0 otherwise
  };
  const Case cases[] = {
      {1, "重新啟動警告", "您的電腦必須重新啟動 !", "      您需要重新啟動電腦,請先儲存目前所有的資料!", "稍後", "立即", 0},
      // Japanese: the second line keeps the design text.
      {2, "再起動警告", "システムを再起動する必要があります。 !",
       "A reboot is necesarry, and that all data should be saved. ", "あとで", "いま", 1},
      // English drops the accelerator marks and the trailing space.
      {0, "Reboot Warning", "Your computer needs to be rebooted.",
       "A reboot is necesarry, and that all data should be saved.", "Later", "Now", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TReboot d(&owner);
    d.Translate(c.language);
    EXPECT_EQ(d.caption(), c.caption);
    EXPECT_EQ(d.Label1.text(), c.label1);
    EXPECT_EQ(d.Label2.text(), c.label2);
    EXPECT_EQ(d.cmdRebootLater.text(), c.later);
    EXPECT_EQ(d.cmdRebootNow.text(), c.now);
    if (c.gothic) {
      expectJapaneseFont(d.Label1, 9);
      expectJapaneseFont(d.cmdRebootLater, 8);
      expectJapaneseFont(d.cmdRebootNow, 8);
    } else {
      expectDesignFont(d.Label1, "Tahoma", 8, true);
      EXPECT_TRUE(d.cmdRebootNow.font().bold);
    }
    expectDesignFont(d.Label2, "Tahoma", 8, false);
    EXPECT_EQ(d.Label1.color(), ui::clNavy);
    EXPECT_EQ(d.Label2.color(), ui::clNavy);
  }
}

TEST_F(RestartDialogTest, RebootDesign) {
  TReboot d(&owner);
  EXPECT_EQ(d.caption(), "Reboot Warning");
  EXPECT_EQ(d.borderStyle(), ui::BorderStyle::Dialog);
  EXPECT_EQ(d.borderIcons(), 0u);
  EXPECT_EQ(d.position(), ui::FormPosition::OwnerCenter);
  EXPECT_EQ(d.clientWidth(), 302);
  EXPECT_EQ(d.clientHeight(), 104);
  EXPECT_EQ(d.cmdRebootLater.text(), "&Later");
  EXPECT_EQ(d.cmdRebootLater.hint(), "Reboot Later");
  EXPECT_EQ(d.cmdRebootLater.buttonKind(), ui::ButtonKind::Close);
  EXPECT_EQ(d.cmdRebootNow.text(), "&Now");
  EXPECT_EQ(d.cmdRebootNow.hint(), "Reboot Now");
  EXPECT_EQ(d.cmdRebootNow.buttonKind(), ui::ButtonKind::Yes);
  expectDesignFont(d.cmdRebootNow, "Tahoma", 8, true);
  EXPECT_EQ(d.cmdRebootLater.left(), 71);
  EXPECT_EQ(d.cmdRebootNow.left(), 163);
  EXPECT_EQ(d.Label2.text(), "A reboot is necesarry, and that all data should be saved. ");
}

TEST_F(RestartDialogTest, RebootButtons) {
  struct Case {
    const char* name;
    UserAction action;
    int result;
    size_t restarts;
  };
  const Case cases[] = {
      {"Now", UserAction::press("cmdRebootNow"), ui::mrYes, 1},
      {"Later", UserAction::press("cmdRebootLater"), ui::mrCancel, 0},
      {"Enter presses Now", UserAction::enter(), ui::mrYes, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystemServices fresh;
    ScopedSystemServices use(fresh);
    for (int32_t language : {0, 1, 2}) {
      TReboot d(&owner);
      d.Translate(language);
      tk.answer(c.action);
      EXPECT_EQ(d.showModal(), c.result);
      EXPECT_FALSE(d.visible());
    }
    EXPECT_EQ(fresh.exitWindowsCalls().size(), 3 * c.restarts);
  }
}

TEST_F(RestartDialogTest, RefusedRestartStillEndsTheDialog) {
  services.exitWindowsAccepted = false;
  TReboot d(&owner);
  d.Translate(0);
  tk.answer(UserAction::press("Now"));
  EXPECT_EQ(d.showModal(), ui::mrYes);
  EXPECT_EQ(restarts(), 1u);       // asked once
  EXPECT_TRUE(services.messageBoxes().empty());  // and nothing shown
}

TEST_F(RestartDialogTest, RebootClosedByTimerIsLater) {
  TReboot d(&owner);
  d.Translate(0);
  closeAfter2000ms("Reboot Warning");
  tk.answer(UserAction::wait());
  EXPECT_EQ(d.showModal(), ui::mrCancel);
  EXPECT_TRUE(closedByTimer);
  EXPECT_EQ(ms(), 2000);
  EXPECT_EQ(restarts(), 0u);
}

TEST_F(RestartDialogTest, RebootOlbaTranslate) {
  struct Case {
    int32_t language;
    const char *caption, *label1, *label2, *reboot;
    bool gothic;
  };
  const Case cases[] = {
      {1, "重新啟動警告", "韌體更新已經完全成功 !", "新的韌體在重新啟動之後才能正常運作.\n請關閉視窗作業系統並重新啟動.",
       "重新啟動", false},
      {2, "再起動警告", "ファームウェアのアップデートは、正常に終了しました。",
       "更新された内容は、コンピュータの再起動後有効になります。\nWindowsを終了し、コンピュータを再起動してください。",
       "再起動", true},
      {3, "Reboot Warning", "The firmware has been successfully updated.",
       "Please restart your computer to complete the installation.", "Reboot", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TRebootOLBA d(&owner);
    d.Translate(c.language);
    EXPECT_EQ(d.caption(), c.caption);
    EXPECT_EQ(d.Label1.text(), c.label1);
    EXPECT_EQ(d.Label2.text(), c.label2);
    EXPECT_EQ(d.cmdRebootOLBANow.text(), c.reboot);
    if (c.gothic) {
      expectJapaneseFont(d.Label1, 9);
      expectJapaneseFont(d.Label2, 9);
      expectJapaneseFont(d.cmdRebootOLBANow, 8);
    } else {
      expectDesignFont(d.Label1, "Tahoma", 8, true);
      expectDesignFont(d.Label2, "Tahoma", 8, true);
    }
  }
}

TEST_F(RestartDialogTest, RebootOlbaHasOnlyTheRebootButton) {
  TRebootOLBA d(&owner);
  EXPECT_EQ(d.borderIcons(), 0u);  // no close box
  EXPECT_TRUE(d.stayOnTop());
  EXPECT_EQ(d.clientWidth(), 448);
  EXPECT_EQ(d.clientHeight(), 147);
  EXPECT_EQ(d.Label2.width(), 385);
  EXPECT_EQ(d.Label2.height(), 45);
  int buttons = 0;
  for (auto& c : d.controls()) buttons += c->kind() == ui::ControlKind::Button;
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(d.cmdRebootOLBANow.hint(), "RebootOLBA Now");
  EXPECT_EQ(d.cmdRebootOLBANow.width(), 102);
  EXPECT_FALSE(d.pressEscape());  // no cancel button to take Esc
  d.Translate(2);
  tk.answer(UserAction::press("cmdRebootOLBANow"));
  EXPECT_EQ(d.showModal(), ui::mrYes);
  EXPECT_EQ(restarts(), 1u);
}

TEST_F(RestartDialogTest, RestartIsEnglishAndRestarts) {
  {
    TfrmRestart d(&owner);
    EXPECT_EQ(d.caption(), "Restart Warning");
    EXPECT_EQ(d.borderStyle(), ui::BorderStyle::Sizeable);
    EXPECT_EQ(d.position(), ui::FormPosition::ScreenCenter);
    EXPECT_EQ(d.clientWidth(), 325);
    EXPECT_EQ(d.clientHeight(), 123);
    EXPECT_EQ(d.font().name, "Verdana");
    EXPECT_EQ(d.Label1.text(), "Your computer needs to restart for\rchanges to take effect.  Restart now?");
    expectDesignFont(d.Label1, "Verdana", 8, true);
    EXPECT_EQ(d.cmdRebootLater.text(), "&Later");
    EXPECT_EQ(d.cmdRebootNow.text(), "&Restart");
    EXPECT_EQ(d.cmdRebootNow.hint(), "Reboot Now");
    expectDesignFont(d.cmdRebootNow, "Tahoma", 8, true);
    EXPECT_EQ(d.cmdRebootNow.left(), 179);
    tk.answer(UserAction::press("Later"));
    EXPECT_EQ(d.showModal(), ui::mrCancel);
    EXPECT_EQ(restarts(), 0u);
  }
  TfrmRestart d(&owner);
  tk.answer(UserAction::press("Restart"));
  EXPECT_EQ(d.showModal(), ui::mrYes);
  EXPECT_EQ(restarts(), 1u);
}

}  // namespace
}  // namespace tarvo
