#include <gtest/gtest.h>

#include <memory>

#include "os/clock.h"
#include "os/message_pump.h"
#include "os/virtual_clock.h"
#include "ui/application.h"
#include "ui/headless_toolkit.h"
#include "ui/message_dialog.h"

namespace tarvo::ui {
namespace {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { application().reset(); }
  void TearDown() override { application().reset(); }
  double ms() { return clock->seconds() * 1000.0 - 1000.0; }  // the virtual clock starts at 1 s

  ScopedVirtualClock clock;
  HeadlessToolkit tk;
};

// A question form like the program's own dialogs: two buttons writing an
// answer byte, close leaving it as it was.
struct QuestionForm {
  Form form{"TQuestion"};
  Label& label = form.add<Label>("lblShowMsg");
  Button& yes = form.add<Button>("cmdYes");
  Button& no = form.add<Button>("cmdNo");
  uint8_t* answer = nullptr;
  QuestionForm() {
    form.setCaption("Warning");
    label.setText("Do you wish to continue ?");
    yes.setText("&Yes");
    no.setText("&No");
    no.setCancel(true);
    yes.onClick = [this] { if (answer) *answer = 1; form.close(); };
    no.onClick = [this] { if (answer) *answer = 0; form.close(); };
  }
};

TEST_F(HeadlessTest, ScriptedAnswersDriveModalForms) {
  struct Case {
    UserAction action;
    int result;
    uint8_t answer;
  };
  const Case cases[] = {
      {UserAction::press("cmdYes"), mrCancel, 1},  // handler closes: close gives mrCancel
      {UserAction::press("No"), mrCancel, 0},      // by caption without '&'
      {UserAction::close(), mrCancel, 7},          // close box: answer untouched
      {UserAction::escape(), mrCancel, 0},         // Esc presses the cancel button
  };
  for (const Case& c : cases) {
    QuestionForm q;
    uint8_t answer = 7;
    q.answer = &answer;
    tk.answer(c.action);
    EXPECT_EQ(q.form.showModal(), c.result);
    EXPECT_EQ(answer, c.answer);
    EXPECT_FALSE(q.form.visible());
  }
  ASSERT_EQ(tk.transcript().size(), 4u);
  EXPECT_EQ(tk.transcript()[0].event, "modal");
  EXPECT_EQ(tk.transcript()[0].className, "TQuestion");
  EXPECT_EQ(tk.transcript()[0].caption, "Warning");
  EXPECT_EQ(tk.transcript()[0].texts(),
            (std::vector<std::string>{"Do you wish to continue ?", "&Yes", "&No"}));
}

TEST_F(HeadlessTest, ButtonKindsGiveTheirModalResults) {
  Form form("TKinds");
  Button& ok = form.add<Button>("cmdOK");
  ok.setKind(ButtonKind::OK);
  Button& cancel = form.add<Button>("cmdCancel");
  cancel.setKind(ButtonKind::Cancel);
  Button& yes = form.add<Button>("cmdYes");
  yes.setKind(ButtonKind::Yes);
  Button& closeB = form.add<Button>("cmdClose");
  closeB.setKind(ButtonKind::Close);
  EXPECT_EQ(ok.text(), "OK");
  EXPECT_EQ(cancel.text(), "Cancel");
  EXPECT_EQ(yes.text(), "&Yes");

  tk.answer(UserAction::press("cmdOK"));
  EXPECT_EQ(form.showModal(), mrOk);
  tk.answer(UserAction::press("cmdYes"));
  EXPECT_EQ(form.showModal(), mrYes);
  tk.answer(UserAction::press("cmdClose"));
  EXPECT_EQ(form.showModal(), mrCancel);
  tk.answer(UserAction::escape());
  EXPECT_EQ(form.showModal(), mrCancel);
  // Enter presses the first default button (OK).
  tk.answer(UserAction::enter());
  EXPECT_EQ(form.showModal(), mrOk);
  // A disabled button does nothing; the modal form stays until closed.
  ok.setEnabled(false);
  tk.answer(UserAction::act([&](Form& f) {
    ok.click();
    EXPECT_EQ(f.modalResult(), mrNone);
    f.close();
  }));
  EXPECT_EQ(form.showModal(), mrCancel);
}

TEST_F(HeadlessTest, UnscriptedModalFormIsRefusedAndMarked) {
  QuestionForm q;
  uint8_t answer = 1;
  q.answer = &answer;
  EXPECT_EQ(q.form.showModal(), mrCancel);
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(tk.transcript().size(), 1u);
  EXPECT_TRUE(tk.transcript()[0].unscripted);
}

TEST_F(HeadlessTest, TimersFireAtExactVirtualTimes) {
  Form form("TTimers");
  Timer& t100 = form.addTimer("tmr");
  t100.setInterval(100);
  Timer& t250 = form.addTimer("tmr250");
  t250.setInterval(250);
  std::vector<std::pair<std::string, double>> fired;
  t100.onTimer = [&] { fired.push_back({"100", ms()}); };
  t250.onTimer = [&] {
    fired.push_back({"250", ms()});
    t250.stop();  // one-shot
  };
  t100.start();
  t250.start();
  // The window thread's message-pumping waits run its timers.
  auto wait = [&](double forMs) { waitProcessingMessages(processClock().deadlineAfterMs(forMs)); };
  wait(320);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{
                       {"100", 100}, {"100", 200}, {"250", 250}, {"100", 300}}));
  t100.stop();
  fired.clear();
  wait(1000);
  EXPECT_TRUE(fired.empty());
  // Interval 0 never fires; changing the interval restarts the count.
  t100.setInterval(0);
  t100.start();
  wait(500);
  EXPECT_TRUE(fired.empty());
  double start = ms();
  t100.setInterval(40);
  wait(50);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].second, start + 40);
}

TEST_F(HeadlessTest, SelfClosingMessageDialogEndsAfter2000ms) {
  // What the auto-close timer of the main window does: a 2000 ms timer closes
  // the top-level window carrying the stored caption.
  Form main("TMain");
  main.setCaption("Tarvo");
  main.show();
  Timer& closer = main.addTimer("tmrCloseMsg");
  closer.setInterval(2000);
  std::string autoCloseCaption = "Warning";
  bool found = false;
  closer.onTimer = [&] {
    closer.stop();
    found = closeWindowWithCaption(autoCloseCaption);
  };
  closer.start();
  tk.answer(UserAction::wait());
  double start = ms();
  int r = messageDialog("Do you wish to continue ?", DialogType::Warning, dbYes | dbNo);
  EXPECT_EQ(r, mrCancel);  // what closing gives
  EXPECT_TRUE(found);
  EXPECT_EQ(ms() - start, 2000);
  ASSERT_EQ(tk.transcript().size(), 2u);
  const FormView& v = tk.transcript()[1];
  EXPECT_EQ(v.className, kMessageFormClass);
  EXPECT_EQ(v.caption, "Warning");
  EXPECT_EQ(v.closedAtMs - v.shownAtMs, 2000);
  EXPECT_EQ(v.texts(),
            (std::vector<std::string>{"Do you wish to continue ?", "&Yes", "&No"}));
  EXPECT_TRUE(main.visible());  // the main window keeps another caption
}

TEST_F(HeadlessTest, SystemMessageBoxClosedByTimerGivesCancel) {
  Form main("TMain");
  main.show();
  Timer& closer = main.addTimer("tmrCloseMsg");
  closer.setInterval(2000);
  closer.onTimer = [&] {
    closer.stop();
    closeWindowWithCaption("Error ...");
  };
  closer.start();
  tk.answer(UserAction::wait());
  EXPECT_EQ(messageBox("Device object initialize failed !", "Error ...", mbOk | mbIconStop), mrCancel);
  ASSERT_EQ(tk.transcript().size(), 2u);
  EXPECT_EQ(tk.transcript()[1].event, "messagebox");
  EXPECT_EQ(tk.transcript()[1].closedAtMs - tk.transcript()[1].shownAtMs, 2000);
  // Nothing carries the caption any more: the timer finds nothing.
  EXPECT_FALSE(closeWindowWithCaption("Error ..."));
}

TEST_F(HeadlessTest, MessageDialogCaptionsAndButtons) {
  struct Case {
    DialogType type;
    unsigned buttons;
    const char* caption;
    std::vector<std::string> buttonTexts;
    const char* escapeResult;  // which button Esc presses
  };
  const Case cases[] = {
      {DialogType::Warning, dbYes | dbNo, "Warning", {"&Yes", "&No"}, "No"},
      {DialogType::Error, dbOK, "Error", {"OK"}, "OK"},
      {DialogType::Information, dbOK, "Information", {"OK"}, "OK"},
      {DialogType::Confirmation, dbOK | dbCancel, "Confirm", {"OK", "Cancel"}, "Cancel"},
      {DialogType::Warning, dbYes | dbNo | dbCancel, "Warning", {"&Yes", "&No", "Cancel"}, "Cancel"},
  };
  for (const Case& c : cases) {
    auto dlg = createMessageDialog("text", c.type, c.buttons);
    EXPECT_EQ(dlg->caption(), c.caption);
    std::vector<std::string> texts;
    const Button* cancel = nullptr;
    int lastRight = 0;
    for (auto& ctl : dlg->controls()) {
      if (ctl->kind() != ControlKind::Button) continue;
      auto* b = static_cast<Button*>(ctl.get());
      texts.push_back(b->text());
      if (b->isCancel()) cancel = b;
      EXPECT_GE(b->left(), lastRight);  // side by side, inside the form
      lastRight = b->left() + b->width();
    }
    EXPECT_LE(lastRight, dlg->clientWidth());
    EXPECT_EQ(texts, c.buttonTexts);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->name(), c.escapeResult);
  }
}

TEST_F(HeadlessTest, LabelAutoSizeFollowsTextAndFont) {
  Form form("TLabels");
  Font tahoma;
  tahoma.name = "Tahoma";
  tahoma.height = -11;
  form.setFont(tahoma);
  Label& l = form.add<Label>("lblUpdateMsg");
  l.setText("It will be updated from");  // 23 narrow characters of 6 px
  EXPECT_EQ(l.width(), 23 * 6);
  EXPECT_EQ(l.height(), 13);
  l.setFontStyle(true);  // bold: 7 px
  EXPECT_EQ(l.width(), 23 * 7);
  l.setText("ファームウェアをアップデートします。");  // 18 wide characters of 11 px
  l.setFontName("MS Gothic");
  l.setFontCharset(kShiftJisCharset);
  EXPECT_EQ(l.width(), 18 * 11);
  l.setText("two\rlines\r\nthree");
  EXPECT_EQ(l.height(), 3 * 13);
  EXPECT_EQ(l.width(), 5 * 7);
  l.setText("a&&b &x");  // accelerators are not drawn: "a&b x"
  EXPECT_EQ(l.width(), 5 * 7);

  // Fixed size with word wrap keeps its size; auto-size with word wrap keeps
  // the width and grows in height.
  Label& fixed = form.add<Label>("Label2");
  fixed.setAutoSize(false);
  fixed.setWordWrap(true);
  fixed.setBounds(56, 36, 60, 26);
  fixed.setText("Please click the OK button and eject the disk.");
  EXPECT_EQ(fixed.width(), 60);
  EXPECT_EQ(fixed.height(), 26);
  fixed.setAutoSize(true);
  EXPECT_EQ(fixed.width(), 60);
  EXPECT_GT(fixed.height(), 26);
  EXPECT_EQ(fixed.height() % 13, 0);

  // A label following the form font resizes when the form font changes.
  Label& follow = form.add<Label>("Label3");
  follow.setText("abcd");
  EXPECT_EQ(follow.width(), 4 * 6);
  Font big = tahoma;
  big.setSize(10);  // -13
  form.setFont(big);
  EXPECT_EQ(big.height, -13);
  EXPECT_EQ(follow.width(), 4 * 7);
  EXPECT_EQ(follow.height(), 16);
}

TEST_F(HeadlessTest, TerminateEndsRunAndModalLoops) {
  Form main("TMain");
  application().setMainForm(&main);
  Timer& t = main.addTimer("tmr");
  t.setInterval(500);
  int modalResult = -1;
  t.onTimer = [&] {
    t.stop();
    // A modal dialog open when termination comes ends with mrCancel.
    tk.answer(UserAction::wait());
    Form dlg("TDlg");
    Timer& later = dlg.addTimer("later");
    later.setInterval(100);
    later.onTimer = [&] { application().terminate(); };
    later.start();
    modalResult = dlg.showModal();
  };
  t.start();
  application().run();
  EXPECT_TRUE(application().terminated());
  EXPECT_EQ(modalResult, mrCancel);
  EXPECT_EQ(ms(), 600);
  EXPECT_TRUE(main.visible());
}

TEST_F(HeadlessTest, ClosingTheMainFormEndsTheApplication) {
  Form main("TMain");
  application().setMainForm(&main);
  application().showMainForm = false;
  postToWindowThread([&] { main.close(); });
  application().run();
  EXPECT_TRUE(application().terminated());
  // No transcript entry: the main form was never shown.
  EXPECT_TRUE(tk.transcript().empty());
}

TEST_F(HeadlessTest, ProgressBarKeepsItsPositionInRange) {
  Form form("TProgress");
  ProgressBar& bar = form.add<ProgressBar>("pbar");
  bar.setRange(0, 360);
  bar.setStep(1);
  bar.setPosition(359);
  bar.stepIt();
  bar.stepIt();
  EXPECT_EQ(bar.position(), 360);
  bar.setRange(0, 100);
  EXPECT_EQ(bar.position(), 100);
  bar.setPosition(-5);
  EXPECT_EQ(bar.position(), 0);
}

TEST_F(HeadlessTest, ComboBoxChangeEventOnlyOnUserChoice) {
  Form form("TCombo");
  ComboBox& cbo = form.add<ComboBox>("cboDrives");
  int changes = 0;
  cbo.onChange = [&] { ++changes; };
  cbo.setItems({"E: drive one", "F: drive two"});
  cbo.setItemIndex(0);
  EXPECT_EQ(changes, 0);
  cbo.userSelect(1);
  EXPECT_EQ(cbo.itemIndex(), 1);
  EXPECT_EQ(changes, 1);
  cbo.userSelect(5);  // outside the list: nothing
  EXPECT_EQ(cbo.itemIndex(), 1);
  EXPECT_EQ(changes, 1);
  cbo.setItemIndex(9);
  EXPECT_EQ(cbo.itemIndex(), -1);
  EXPECT_EQ(viewOf(form).control("cboDrives")->text, "");
}

}  // namespace
}  // namespace tarvo::ui

namespace tarvo::ui {
namespace {

TEST_F(HeadlessTest, RemovingSeparatorAndCloseTakesTheCloseCommandAway) {
  Form main("TTarvoMain");
  main.setBorderStyle(BorderStyle::Single);
  main.setBorderIcons(biSystemMenu);
  EXPECT_TRUE(main.closableFromTitleBar());
  main.removeSystemMenuItem(5);
  main.removeSystemMenuItem(5);
  EXPECT_EQ(main.systemMenu(),
            (std::vector<std::string>{"Restore", "Move", "Size", "Minimize", "Maximize"}));
  EXPECT_FALSE(main.closableFromTitleBar());
  main.removeSystemMenuItem(5);  // out of range: nothing
  EXPECT_EQ(main.systemMenu().size(), 5u);
}

}  // namespace
}  // namespace tarvo::ui

namespace tarvo::ui {
namespace {

TEST_F(HeadlessTest, NonModalShowIsInTheTranscriptAndClosesByCaption) {
  // The short "please wait" window: shown without a modal loop, messages
  // processed once, destroyed by its creator.
  auto shortMsg = std::make_unique<Form>("TShortMsg");
  shortMsg->setCaption("Please wait...");
  shortMsg->setBorderIcons(0);
  shortMsg->setStayOnTop(true);
  Label& l = shortMsg->add<Label>("Label1");
  l.setText("Creating service and scanning port, please wait ...");
  shortMsg->show();
  application().processMessages();
  ASSERT_EQ(tk.transcript().size(), 1u);
  EXPECT_EQ(tk.transcript()[0].event, "show");
  EXPECT_EQ(tk.transcript()[0].caption, "Please wait...");
  EXPECT_EQ(tk.shownForms(), std::vector<Form*>{shortMsg.get()});
  shortMsg.reset();
  EXPECT_TRUE(tk.shownForms().empty());
  EXPECT_FALSE(closeWindowWithCaption("Please wait..."));

  // Of two windows with the caption, the most recent one is closed.
  Form a("TA"), b("TB");
  a.setCaption("Same");
  b.setCaption("Same");
  a.show();
  b.show();
  EXPECT_TRUE(closeWindowWithCaption("Same"));
  EXPECT_TRUE(a.visible());
  EXPECT_FALSE(b.visible());
}

}  // namespace
}  // namespace tarvo::ui
