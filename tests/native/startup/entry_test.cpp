// The entry point's display of an exception that escapes the main window's
// construction: a stop box with the application's title and the exception's
// text, and the exit code a caller of mode 6 relies on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "main/entry.h"
#include "startup_fixture.h"
#include "ui/message_dialog.h"

namespace tarvo::test {
namespace {

ScsiHostFactory throwingHosts(bool standard) {
  return [standard](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
    if (standard) throw std::runtime_error("boom");
    throw 42;
  };
}

TEST(EntryTest, ExceptionDuringStartupShowsStopBoxAndKeepsMode6ExitCode) {
  struct Case {
    const char* name;
    Options options;
    bool standardException;
    std::string text;
    int exitCode;
  };
  const Case cases[] = {
      {"mode 0, std::exception", {{11, '1'}}, true, "boom", 0},
      {"mode 6, std::exception", {{1, '6'}, {11, '1'}}, true, "boom", 259},
      {"mode 6, not a std::exception: empty text", {{1, '6'}, {11, '1'}}, false, "", 259},
      {"mode 0, not a std::exception", {{11, '1'}}, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.setOptions(c.options);
    ui::Icon icon = ui::Icon::None;
    rig.tk.answer(ui::UserAction::act([&](ui::Form& box) {
      if (auto* image = box.findAs<ui::Image>("Image")) icon = image->icon();
      box.close();
    }));
    const int exitCode = tarvoMain(StartupEnvironment{
        {}, rig.writer().bytes(), throwingHosts(c.standardException), readFileFromDisk, {}, {}, {}, {}, {}});
    EXPECT_EQ(exitCode, c.exitCode);
    const std::vector<ui::FormView> dialogs = rig.dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const ui::FormView& box = dialogs[0];
    EXPECT_EQ(box.className, "#32770");  // the system's message box
    EXPECT_EQ(box.caption, "Tarvo");
    ASSERT_NE(box.control("Message"), nullptr);
    EXPECT_EQ(box.control("Message")->text, c.text);
    EXPECT_EQ(icon, ui::Icon::Error);
    EXPECT_EQ(rig.tk.pendingAnswers(), 0u);
    EXPECT_EQ(ui::application().mainForm(), nullptr);
  }
}

TEST(EntryTest, PackageModeReadsTheModeCharacter) {
  struct Case {
    char modeChar;
    int32_t mode;
  };
  // A damaged mode character decodes to nothing: mode 0, not 6.
  for (const Case c : {Case{'6', 6}, Case{'0', 0}, Case{'4', 4}, Case{'x', 0}, Case{'\0', 0}}) {
    SCOPED_TRACE(c.modeChar);
    Rig rig;
    rig.writer().setOptionChar(1, c.modeChar);
    EXPECT_EQ(packageMode(rig.writer().bytes()), c.mode);
  }
}

}  // namespace
}  // namespace tarvo::test
