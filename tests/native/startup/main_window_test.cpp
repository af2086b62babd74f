// The main window after startup over simulated drives: the list and the
// selection (steps 14 to 17), the selection states in three languages, the
// translation, the layout on show, the callbacks of the flash sequences and
// the self-closing timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/clock.h"
#include "startup_fixture.h"
#include "ui/message_dialog.h"

namespace tarvo::test {
namespace {

// The rig's drives: D: KORVANEX 1.00 (fits, older), E: OTHERCO (does not fit),
// F: KORVANEX 1.10 (fits, same as the package's 1.10).
int entryOfRevision(TTarvoMain& w, const char* revision) {
  for (int e = 0; e < int(w.cboDrives.items().size()); ++e)
    if (std::string(w.enumDevice()->drives[w.entryIndex[size_t(e)]].revision) == revision) return e;
  return -1;
}

TEST(MainWindowList, TwoFittingOfThree) {
  struct Row {
    bool matchedOnly;
    size_t entries;
    std::vector<int32_t> index;
    int selected;
  } rows[] = {{false, 3, {0, 1, 2}, 2}, {true, 2, {0, 2}, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.matchedOnly);
    Rig rig;
    rig.setOptions({{11, '1'}, {13, r.matchedOnly ? '1' : '0'}});
    TTarvoMain& w = rig.start();
    ASSERT_TRUE(rig.windowShown());
    EXPECT_EQ(w.cboDrives.items().size(), r.entries);
    for (size_t e = 0; e < r.index.size(); ++e) EXPECT_EQ(w.entryIndex[e], r.index[e]);
    EXPECT_EQ(w.cboDrives.itemIndex(), r.selected);
    EXPECT_EQ(w.countFittingDrives(), 2);
    std::string text;
    for (const auto& line : w.cboDrives.items()) text += line + "\n";
    EXPECT_EQ(w.driveListText, text);
    EXPECT_NE(w.driveListText.find("KORVANEX"), std::string::npos);
    // The selected (last fitting) drive is the current drive of the path.
    EXPECT_EQ(w.enumDevice()->SelectedIndex(), w.entryIndex[size_t(r.selected)]);
  }
}

// No fitting drive with every drive listed: the message lists them all.
TEST(MainWindowList, NoMatchListsTheDetectedDrives) {
  Rig rig;
  rig.setOptions({{2, '2'}, {11, '1'}});
  rig.writer().setRecord(0, 0, {"1.00", "1.20", "KORVANEX", "BLU-RAY"});
  TTarvoMain& w = rig.start();
  ASSERT_EQ(rig.dialogs().size(), 1u);
  const std::string text = rig.dialogs()[0].control("Message")->text;
  EXPECT_EQ(text, "正しいドライブが見つかりません。このアップデートプログラムは DVD RW DRIVE ドライブにしか使用できません。\n\n"
                  "下記のドライブが見付かりました。\n" + w.driveListText);
  EXPECT_EQ(std::count(w.driveListText.begin(), w.driveListText.end(), '\n'), 3);
  EXPECT_FALSE(rig.windowShown());
}

struct SelectionRow {
  int lang;
  int mode;
  const char* revision;  // the drive selected
  const char* text;
  ui::Color color;
  bool updateEnabled;
};

TEST(MainWindowSelection, StatesInThreeLanguages) {
  const SelectionRow rows[] = {
      {0, 0, "2.10", "This drive is not allowed to be updated.", ui::clMaroon, false},
      {1, 0, "2.10", "您所選擇這台光碟機並不允許被更新韌體 !", ui::clMaroon, false},
      {2, 0, "2.10", "このドライブをアップデートすることができません。", ui::clMaroon, false},
      {0, 3, "1.10", "This drive already has the latest firmware and does not need to be updated.", ui::clMaroon,
       false},
      {2, 3, "1.10", "This drive already has the latest firmware and does not need to be updated.", ui::clMaroon,
       false},
      {0, 3, "1.00", "It will be updated from", ui::clBlack, true},
      {0, 0, "1.10", "It will be updated from", ui::clBlack, true},
      {1, 0, "1.00", "光碟機韌體將被更新 , 從", ui::clBlack, true},
      {2, 0, "1.00", "ファームウェアをアップデートします。", ui::clBlack, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("lang ") + std::to_string(r.lang) + " mode " + std::to_string(r.mode) + " drive " +
                 r.revision);
    Rig rig;
    rig.setOptions({{1, char('0' + r.mode)}, {2, char('0' + r.lang)}, {11, '1'}});
    TTarvoMain& w = rig.start();
    ASSERT_TRUE(rig.windowShown());
    // Select another entry first, so the change is seen.
    const int e = entryOfRevision(w, r.revision);
    ASSERT_GE(e, 0);
    w.cboDrives.userSelect(e == 0 ? 1 : 0);
    w.cboDrives.userSelect(e);
    EXPECT_EQ(w.enumDevice()->SelectedIndex(), w.entryIndex[size_t(e)]);
    EXPECT_EQ(w.lblUpdateMsg.text(), r.text);
    EXPECT_EQ(w.lblUpdateMsg.color(), r.color);
    EXPECT_EQ(w.cmdUpdate.enabled(), r.updateEnabled);
    EXPECT_EQ(w.lblOldFW.visible(), r.updateEnabled);
    EXPECT_EQ(w.lblTo.visible(), r.updateEnabled);
    EXPECT_EQ(w.lblNewFW.visible(), r.updateEnabled);
    if (r.updateEnabled) {
      EXPECT_EQ(w.lblOldFW.text(), r.revision);
      EXPECT_EQ(w.lblNewFW.text(), "1.10");
      EXPECT_EQ(w.lblTo.color(), ui::clBlack);
    }
  }
}

TEST(MainWindowDesign, TranslationAndStartTexts) {
  Rig rig;
  rig.setOptions({{1, '3'}, {11, '1'}});
  TTarvoMain& w = rig.start();
  EXPECT_EQ(w.Label1.text(), "Please select target drive");
  EXPECT_EQ(w.lblTo.text(), "To");
  EXPECT_EQ(w.cmdUpdate.text(), "Start");
  EXPECT_EQ(w.cmdClose.text(), "Close");
  EXPECT_EQ(w.lblPercent.text(), "0 %");
  EXPECT_EQ(w.lblMsg.text(), "");
  EXPECT_EQ(w.tmr.interval(), 100);
  EXPECT_FALSE(w.tmr.enabled());
  EXPECT_EQ(w.tmrCloseMsg.interval(), 2000);
  EXPECT_EQ(w.clientWidth(), 494);
  EXPECT_EQ(w.clientHeight(), 140);

  Rig jp;
  jp.setOptions({{2, '2'}, {11, '1'}});
  TTarvoMain& j = jp.start();
  EXPECT_EQ(j.Label1.text(), "対象ドライブを選択して下さい。");
  EXPECT_EQ(j.lblTo.text(), "->");
  EXPECT_EQ(j.cmdUpdate.text(), "アップデート");
  for (ui::Control* c : std::vector<ui::Control*>{&j.Label1, &j.lblUpdateMsg, &j.lblTo, &j.lblMsg, &j.cmdUpdate,
                                                  &j.cmdClose}) {
    SCOPED_TRACE(c->name());
    EXPECT_EQ(c->font().name, "MS Gothic");
    EXPECT_EQ(c->font().charset, ui::kShiftJisCharset);
  }
  EXPECT_FALSE(j.lblMsg.font().bold);
  EXPECT_FALSE(j.cmdUpdate.font().bold);
  EXPECT_EQ(j.cmdUpdate.font().size(), 8);
  EXPECT_EQ(j.cmdClose.font().size(), 8);
  EXPECT_EQ(j.lblOldFW.font().name, "Tahoma");  // not named by the translation
  EXPECT_TRUE(j.lblOldFW.font().bold);
}

// The revision labels follow the translated text with 10-pixel gaps and are
// centred on it vertically, however long the text.
TEST(MainWindowShow, RevisionLabelsFollowTheText) {
  for (char lang : {'0', '1', '2'}) {
    SCOPED_TRACE(lang);
    Rig rig;
    rig.setOptions({{2, lang}, {11, '1'}});
    TTarvoMain& w = rig.start();
    w.show();
    const ui::Label& m = w.lblUpdateMsg;
    EXPECT_EQ(w.lblOldFW.left(), m.left() + m.width() + 10);
    EXPECT_EQ(w.lblTo.left(), w.lblOldFW.left() + w.lblOldFW.width() + 10);
    EXPECT_EQ(w.lblNewFW.left(), w.lblTo.left() + w.lblTo.width() + 10);
    for (const ui::Label* l : {&w.lblOldFW, &w.lblTo, &w.lblNewFW})
      EXPECT_EQ(l->top(), m.top() + m.height() / 2 - l->height() / 2) << l->name();
    if (lang == '2') {
      EXPECT_GT(w.lblOldFW.left(), 187);  // the long Japanese text pushes it right
    }
  }
}

TEST(MainWindowShow, UnattendedStartsTheUpdateAndModeTwoTheWizard) {
  struct Row {
    Options options;
    int updates, wizards;
  } rows[] = {{{{8, '1'}, {11, '1'}}, 1, 0}, {{{11, '1'}}, 0, 0}, {{{1, '2'}, {11, '1'}}, 0, 1}};
  for (const auto& r : rows) {
    Rig rig;
    rig.setOptions(r.options);
    int updates = 0, wizards = 0;
    rig.updateHook = [&](TTarvoMain&) { ++updates; };
    rig.wizardHook = [&](TTarvoMain&) { ++wizards; };
    TTarvoMain& w = rig.start();
    EXPECT_EQ(updates, 0);  // nothing before the window shows
    w.show();
    EXPECT_EQ(updates, r.updates);
    EXPECT_EQ(wizards, r.wizards);
  }
}

TEST(MainWindowCallbacks, ProgressAndMessage) {
  Rig rig;
  TTarvoMain& w = rig.start();
  w.onProgress(50);
  EXPECT_EQ(w.lblPercent.text(), "50 %");
  EXPECT_EQ(w.pbar.position(), 50);
  w.onMessage("Erasing");
  EXPECT_EQ(w.lblMsg.text(), "Erasing");
}

// From a worker the values are handed over; the window thread applies them.
TEST(MainWindowCallbacks, WorkerHandsValuesToTheWindowThread) {
  Rig rig;
  TTarvoMain& w = rig.start();
  {
    ClockThread worker([&w] {
      w.onProgress(73);
      std::string text = "Programming";
      w.onMessage(text);
      text = "gone";  // the window has its own copy
    });
    worker.join();
  }
  EXPECT_EQ(w.lblPercent.text(), "0 %");  // nothing touched from the worker
  ui::application().processMessages();
  EXPECT_EQ(w.lblPercent.text(), "73 %");
  EXPECT_EQ(w.lblMsg.text(), "Programming");
}

TEST(MainWindowClose, CloseAndSelfClosingTimer) {
  Rig rig;
  TTarvoMain& w = rig.start();
  ASSERT_FALSE(ui::application().terminated());
  // A window of this process with another caption is left alone; no window
  // with the caption is not an error.
  ui::Form other("TOther");
  other.setCaption("Warning!");
  other.show();
  w.autoCloseCaption = "Warning";
  w.tmrCloseMsg.start();
  w.tmrCloseMsgTimer();
  EXPECT_FALSE(w.tmrCloseMsg.enabled());
  EXPECT_TRUE(other.visible());
  other.setCaption("Warning");
  w.tmrCloseMsgTimer();
  EXPECT_FALSE(other.visible());

  w.cmdClose.click();
  EXPECT_TRUE(ui::application().terminated());
  EXPECT_EQ(w.exitCode, 0);
}

}  // namespace
}  // namespace tarvo::test
