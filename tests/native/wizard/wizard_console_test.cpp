// The wizard in the terminal front-end: its pages print as text, its buttons
// are the prompt's choices, its questions are asked like the other forms'.
#if defined(__linux__)
#include <gtest/gtest.h>

#include "../ui/console_fixture.h"
#include "ui/linux/console_toolkit.h"
#include "wizard_fixture.h"

namespace tarvo::test {
namespace {

TEST(WizardConsole, PagesAsTextButtonsAsChoices) {
  WizardRig rig;
  ui::Pty pty;
  ui::Pipe out;
  std::string text;
  {
    // The console becomes the process's toolkit for the forms made from here on.
    ui::ConsoleToolkit console({false, pty.slave, out.fd[1]});
    rig.host = std::make_unique<WizardHost>(WizardEnvironment{{}, kProgramPath, {}});
    rig.wizardHook = rig.host->hook();
    rig.start();
    // Next (2; Back, disabled, keeps number 1), then Cancel (3) on the drive
    // page, its question answered Yes (1).
    pty.type("2\n3\n1\n");
    ui::application().run();
    TMainQV* w = rig.host->wizard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->page(), 2);
    EXPECT_FALSE(rig.main->visible());
    rig.host.reset();
    rig.main.reset();
    text = ui::drain(out.fd[0]);
  }
  EXPECT_NE(text.find("[Korvanex Firmware Updater]\n  v2.1.2d Aug 18 2004\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Welcome to the Quarrow-Vell firmware update program.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Choose: 2) Next> 3) Cancel 0) close"), std::string::npos) << text;
  EXPECT_NE(text.find("  Select the supported Quarrow-Vell drive to be updated.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Choose: 1) <Back 2) Next> 3) Cancel 0) close d N) entry N of the list"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Cancel the Firmware update ?"), std::string::npos) << text;
  // The hidden main window is never printed.
  EXPECT_EQ(text.find("Please select target drive"), std::string::npos) << text;
}

}  // namespace
}  // namespace tarvo::test
#endif
