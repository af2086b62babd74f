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

TEST_F(ConsoleTest, ShownFormsArePrintedAsText) {
  Pipe in;
  ConsoleOptions o;
  o.inFd = in.fd[0];
  o.outFd = out.fd[1];
  ConsoleToolkit tk(o);
  Form main("TTarvoMain");
  main.setCaption("Tarvo");
  ComboBox& cbo = main.add<ComboBox>("cboDrives");
  cbo.setItems({"E: VENDOR DVD-RW 1.00"});
  cbo.setItemIndex(0);
  Label& msg = main.add<Label>("lblMsg");
  msg.setText("Message");
  ProgressBar& bar = main.add<ProgressBar>("pbar");
  bar.setPosition(50);
  Button& hidden = main.add<Button>("cmdHidden");
  hidden.setText("Hidden");
  hidden.hide();
  main.show();
  EXPECT_EQ(drain(out.fd[0]), "[Tarvo]\n  E: VENDOR DVD-RW 1.00\n  Message\n  pbar: 50/100\n");
}

}  // namespace
}  // namespace tarvo::ui
#endif
