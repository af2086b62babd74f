// The terminal front-end (Linux only).
#if defined(__linux__)
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "os/virtual_clock.h"
#include "ui/application.h"
#include "ui/linux/console_toolkit.h"
#include "ui/message_dialog.h"

namespace tarvo::ui {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { application().reset(); }
  void TearDown() override { application().reset(); }
  ScopedVirtualClock clock;
  Pipe out;
};

TEST(ConsoleOptionsTest, TakesItsOwnOptionsOffTheCommandLine) {
  ConsoleOptions o;
  std::vector<std::string> rest = takeConsoleOptions({"/S", "--yes", "fw.bin"}, o);
  EXPECT_TRUE(o.consent);
  EXPECT_EQ(rest, (std::vector<std::string>{"/S", "fw.bin"}));
  ConsoleOptions o2;
  EXPECT_EQ(takeConsoleOptions({"--consent"}, o2), std::vector<std::string>{});
  EXPECT_TRUE(o2.consent);
  ConsoleOptions o3;
  EXPECT_EQ(takeConsoleOptions({"/QVCHECK", "1", "1.00"}, o3).size(), 3u);
  EXPECT_FALSE(o3.consent);
}

TEST_F(ConsoleTest, WithoutTerminalQuestionsGetTheRefusingAnswer) {
  struct Case {
    bool consent;
    unsigned buttons;
    int result;
  };
  const Case cases[] = {
      {false, dbYes | dbNo, mrNo},         {true, dbYes | dbNo, mrYes},
      {false, dbOK | dbCancel, mrCancel},  {true, dbOK | dbCancel, mrOk},
      {false, dbOK, mrOk},                 // a notice: its only button
  };
  for (const Case& c : cases) {
    Pipe in;  // not a terminal
    ConsoleOptions o;
    o.consent = c.consent;
    o.inFd = in.fd[0];
    o.outFd = out.fd[1];
    ConsoleToolkit tk(o);
    EXPECT_FALSE(tk.interactive());
    EXPECT_FALSE(tk.userPresent());
    EXPECT_EQ(messageDialog("Do you wish to continue ?", DialogType::Warning, c.buttons), c.result);
  }
  std::string text = drain(out.fd[0]);
  EXPECT_NE(text.find("[Warning]\n  Do you wish to continue ?\n  (Yes)\n  (No)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("-> No (no terminal)"), std::string::npos) << text;
}

TEST_F(ConsoleTest, TerminalAnswersChooseButtons) {
  Pty pty;
  ConsoleOptions o;
  o.inFd = pty.slave;
  o.outFd = out.fd[1];
  ConsoleToolkit tk(o);
  ASSERT_TRUE(tk.interactive());
  EXPECT_TRUE(tk.userPresent());
  // A wrong answer asks again; "2" is the second button (No).
  pty.type("maybe\n2\n");
  EXPECT_EQ(messageDialog("Continue ?", DialogType::Warning, dbYes | dbNo), mrNo);
  pty.type("y\n");
  EXPECT_EQ(messageDialog("Continue ?", DialogType::Warning, dbYes | dbNo), mrYes);
  pty.type("cancel\n");
  EXPECT_EQ(messageDialog("Go ?", DialogType::Confirmation, dbOK | dbCancel), mrCancel);
  pty.type("0\n");
  EXPECT_EQ(messageBox("Error text", "Error ...", mbOk | mbIconStop), mrCancel);
  std::string text = drain(out.fd[0]);
  EXPECT_NE(text.find("Choose: 1) Yes 2) No 0) close"), std::string::npos) << text;
  EXPECT_NE(text.find("[Error ...]\n  Error text\n  (OK)\n"), std::string::npos) << text;
  // Asked twice for the first dialog (the wrong answer).
  size_t first = text.find("Choose:");
  EXPECT_NE(text.find("Choose:", first + 1), std::string::npos);
}

TEST_F(ConsoleTest, SelfClosingBoxEndsThePromptAfter2000ms) {
  Pty pty;  // a terminal, but nobody types
  ConsoleOptions o;
  o.inFd = pty.slave;
  o.outFd = out.fd[1];
  ConsoleToolkit tk(o);
  Form main("TMain");
  Timer& closer = main.addTimer("tmrCloseMsg");
  closer.setInterval(2000);
  closer.onTimer = [&] {
    closer.stop();
    closeWindowWithCaption("Warning");
  };
  closer.start();
  double start = clock->seconds();
  EXPECT_EQ(messageDialog("Do you wish to continue ?", DialogType::Warning, dbYes | dbNo), mrCancel);
  EXPECT_DOUBLE_EQ(clock->seconds() - start, 2.0);
  EXPECT_NE(drain(out.fd[0]).find("-> closed"), std::string::npos);
}

// The program's main window, its controls created in the order the window
// creates them and placed where it places them.
struct MainWindow {
  Form form{"TTarvoMain"};
  ProgressBar& pbar = form.add<ProgressBar>("pbar");
  Label& label1 = form.add<Label>("Label1");
  Label& percent = form.add<Label>("lblPercent");
  Label& newFw = form.add<Label>("lblNewFW");
  Label& to = form.add<Label>("lblTo");
  Label& updateMsg = form.add<Label>("lblUpdateMsg");
  Button& update = form.add<Button>("cmdUpdate");
  Button& close = form.add<Button>("cmdClose");
  Label& oldFw = form.add<Label>("lblOldFW");
  Label& msg = form.add<Label>("lblMsg");
  ComboBox& drives = form.add<ComboBox>("cboDrives");
  Button& hidden = form.add<Button>("cmdHidden");
  MainWindow() {
    form.setCaption("Tarvo");
    pbar.setBounds(16, 112, 429, 13);
    label1.setBounds(12, 4, 128, 14);
    label1.setText("Please select target drive");
    percent.setBounds(448, 112, 34, 13);
    percent.setText("0 %");
    newFw.setBounds(252, 56, 28, 13);
    newFw.setText("VUD2");
    to.setBounds(230, 56, 9, 14);
    to.setText("To");
    updateMsg.setBounds(11, 56, 104, 14);
    updateMsg.setText("It will be updated from");
    update.setBounds(386, 24, 106, 25);
    update.setText("&Update");
    close.setBounds(386, 52, 106, 25);
    close.setText("Close");
    oldFw.setBounds(187, 56, 28, 13);
    oldFw.setText("UFY1");
    msg.setBounds(16, 92, 50, 13);
    drives.setBounds(8, 24, 374, 24);
    drives.setItems({"1-0-0-0 D:MERU    DVD RW QT-M41B   UFY1", "1-0-1-0 E:KORVANEX DVD RW DRIVE   1.00"});
    drives.setItemIndex(0);
    hidden.setText("Hidden");
    hidden.hide();
  }
};

TEST_F(ConsoleTest, MainWindowReadsInReadingOrder) {
  Pipe in;
  ConsoleOptions o;
  o.inFd = in.fd[0];
  o.outFd = out.fd[1];
  ConsoleToolkit tk(o);
  MainWindow w;
  w.form.show();
  EXPECT_EQ(drain(out.fd[0]),
            "[Tarvo]\n"
            "  Please select target drive\n"
            "  * d1) 1-0-0-0 D:MERU    DVD RW QT-M41B   UFY1\n"
            "    d2) 1-0-1-0 E:KORVANEX DVD RW DRIVE   1.00\n"
            "  It will be updated from UFY1 To VUD2\n"
            "  Buttons: 1) Update 2) Close\n");
  // A run under way: the status and the bar are one progress line.
  w.msg.setText("Programming ...");
  w.pbar.setPosition(45);
  w.percent.setText("45 %");
  w.form.hide();
  w.form.show();
  const std::string text = drain(out.fd[0]);
  EXPECT_NE(text.find("  It will be updated from UFY1 To VUD2\n  Programming ... [#########-----------]  45 %\n"),
            std::string::npos)
      << text;
}

// Without a terminal the output is a log: every step's status is a line of
// it, also when the next status follows before the loop waits again (the
// worker's reports handed over several at a time).
TEST_F(ConsoleTest, WithoutTerminalEveryStatusOfARunIsALine) {
  Pipe in;
  ConsoleOptions o;
  o.inFd = in.fd[0];
  o.outFd = out.fd[1];
  ConsoleToolkit tk(o);
  MainWindow w;
  application().setMainForm(&w.form);
  w.form.show();
  drain(out.fd[0]);
  // Within one turn of the loop: three steps, then the bar moves within the
  // last (told at the next tenth, not here).
  for (const char* step : {"Stop CDROM ...", "DetectSiSChip ...", "WriteCmd ..."}) w.msg.setText(step);
  w.pbar.setPosition(5);
  w.percent.setText("5 %");
  EXPECT_EQ(drain(out.fd[0]), "  Stop CDROM ... 0 %\n  DetectSiSChip ... 0 %\n  WriteCmd ... 0 %\n");
}

TEST(ConsoleScreenTest, StatusStemAndProgressLine) {
  EXPECT_EQ(statusStem("Programming ....."), "Programming");
  EXPECT_EQ(statusStem("Inquiry ..."), "Inquiry");
  EXPECT_EQ(statusStem(" . "), "");
  EXPECT_EQ(progressLine({true, "Done.", 100}, 10), "Done. [##########] 100 %");
  EXPECT_EQ(progressLine({true, "", 7}, 10), "[----------]   7 %");
  EXPECT_EQ(progressLine({true, "x", 250}, 4), "x [####] 250 %");
}

}  // namespace
}  // namespace tarvo::ui
#endif
