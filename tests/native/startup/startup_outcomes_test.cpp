// The outcomes of the startup sequence over mode, notice style, silent switch,
// battery, rights, package faults and image-file argument: the message the
// user sees (kind, caption, text), the exit code, and whether the window opens.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "startup_fixture.h"

namespace tarvo::test {
namespace {

constexpr PowerStatus kLowOnBattery{true, kAcOffline, kBatteryLow, 10};

struct Expected {
  std::string className;  // "TMessageForm", "#32770" (system box), "TInvalidUser", ...
  std::string caption;
  std::string text;       // the "Message" control's text; empty: not checked
};

struct Case {
  const char* name;
  Options options;
  std::vector<std::string> args;
  std::function<void(Rig&)> setup;   // battery, rights, faults, drives
  std::vector<ui::UserAction> answers;
  std::optional<Expected> shown;     // nothing: no dialog at all
  int exitCode;
  bool window;
  bool selfClosing = false;          // closed by tmrCloseMsg 2000 ms after it showed
};

void noMatch(Rig& r) { r.writer().setRecord(0, 0, {"1.00", "1.20", "KORVANEX", "BLU-RAY"}); }

const std::string kEnglishNoMatch =
    "No matched drive detected !\nThis utility is only for DVD RW DRIVE drive.\n\nDetected drives :\n";

std::vector<Case> cases() {
  using A = ui::UserAction;
  return {
      {"mode 0, no notice: the window opens", {{11, '1'}}, {}, nullptr, {}, std::nullopt, 0, true},
      {"mode 6, no notice: exit 259 until an update succeeds", {{1, '6'}, {11, '1'}}, {}, nullptr, {},
       std::nullopt, 259, true},
      {"mode 6 without a fitting drive: no-match box closes itself, 259", {{1, '6'}, {11, '1'}, {13, '1'}}, {},
       noMatch, {A::wait()}, Expected{"TMessageForm", "Error", kEnglishNoMatch}, 259, false, true},
      {"mode 5 without a fitting drive ends silently", {{1, '5'}, {11, '1'}}, {}, noMatch, {}, std::nullopt, 0,
       false},
      {"mode 3, Chinese, no fitting drive", {{1, '3'}, {2, '1'}, {11, '1'}, {13, '1'}}, {}, noMatch, {},
       Expected{"TMessageForm", "Error",
                "找不到符合條件的光碟機 !\n這個更新程式只適用於 DVD RW DRIVE 這個型號的光碟機.\n\nDetected drives :\n"},
       0, false},
      {"mode 1 without a fitting drive shows TNoProperDrive", {{1, '1'}, {11, '1'}}, {}, noMatch, {},
       Expected{"TNoProperDrive", "", ""}, 0, false},
      {"notice style 1 refused", {{10, '1'}, {11, '1'}}, {}, nullptr, {A::press("No")},
       Expected{"TMessageForm", "Warning",
                "This flash utility only supports DVD RW DRIVE drive.\n\nNOTICE : \n\n"
                "1> Please REMOVE disc and close all applications before running this utility !\n"
                "2> Don't turn off the system while flash is in progress. \n\nDo you wish to continue ?"},
       0, false},
      {"notice style 2 accepted, with its third item", {{10, '2'}, {11, '1'}}, {}, nullptr, {A::press("Yes")},
       Expected{"TMessageForm", "Warning",
                "This flash utility only supports DVD RW DRIVE drive.\n\nNOTICE : \n\n"
                "1> Please REMOVE disc and close all applications before running this utility !\n"
                "2> Don't turn off the system while flash is in progress. \n"
                "3> Don't remove the adapter and battery during F/W reflash processing. \n"
                "\nDo you wish to continue ?"},
       0, true},
      {"mode 4 notice closes itself and startup goes on", {{1, '4'}, {10, '1'}, {11, '1'}}, {}, nullptr,
       {A::wait()}, Expected{"TMessageForm", "Warning", ""}, 0, true, true},
      {"mode 1 preparation text cancelled", {{1, '1'}, {10, '1'}, {11, '1'}}, {}, nullptr, {A::press("Cancel")},
       Expected{"TMessageForm", "Warning", ""}, 0, false},
      {"mode 1 preparation text accepted", {{1, '1'}, {10, '1'}, {11, '1'}}, {}, nullptr, {A::press("OK")},
       Expected{"TMessageForm", "Warning", ""}, 0, true},
      {"mode 2 notice refused", {{1, '2'}, {10, '1'}, {11, '1'}}, {}, nullptr, {A::press("No")},
       Expected{"TMessageForm", "Warning", ""}, 0, false},
      {"battery low off-line", {{11, '1'}, {20, '1'}}, {}, [](Rig& r) { r.fake.power = kLowOnBattery; }, {},
       Expected{"TMessageForm", "Warning",
                "The electric consumption of the battery is insufficient, please use AC power !"},
       0, false},
      {"battery low, Japanese: the English text", {{2, '2'}, {11, '1'}, {20, '1'}}, {},
       [](Rig& r) { r.fake.power = kLowOnBattery; }, {},
       Expected{"TMessageForm", "Warning",
                "The electric consumption of the battery is insufficient, please use AC power !"},
       0, false},
      {"battery critical, Chinese, mode 6 closes itself", {{1, '6'}, {2, '1'}, {11, '1'}, {20, '1'}}, {},
       [](Rig& r) { r.fake.power = {true, kAcOffline, kBatteryCritical, 3}; }, {A::wait()},
       Expected{"TMessageForm", "Warning", "電池電量不足，請使用 AC 電源 !"}, 259, false, true},
      {"battery low with /S ends without a message", {{11, '1'}, {20, '1'}}, {"/S"},
       [](Rig& r) { r.fake.power = kLowOnBattery; }, {}, std::nullopt, 0, false},
      {"battery charging does not stop", {{11, '1'}, {20, '1'}}, {},
       [](Rig& r) { r.fake.power = {true, kAcOffline, kBatteryCharging, 50}; }, {}, std::nullopt, 0, true},
      {"battery high does not stop", {{11, '1'}, {20, '1'}}, {},
       [](Rig& r) { r.fake.power = {true, kAcOffline, kBatteryHigh, 90}; }, {}, std::nullopt, 0, true},
      {"failed power query does not stop", {{11, '1'}, {20, '1'}}, {},
       [](Rig& r) { r.fake.power = {false, kAcOffline, kBatteryLow, 10}; }, {}, std::nullopt, 0, true},
      {"no firmware", {{11, '0'}}, {}, nullptr, {}, Expected{"TMessageForm", "Error", "No F/W in executable !"}, 0,
       false},
      {"no firmware, Japanese", {{2, '2'}, {11, '0'}}, {}, nullptr, {},
       Expected{"TMessageForm", "Error", "EXE FILEにファムウェアが見つかりません。"}, 0, false},
      {"no firmware, silent: nothing shown", {{11, '0'}}, {"/s"}, nullptr, {}, std::nullopt, 0, false},
      {"not an administrator, English", {{11, '1'}}, {}, [](Rig& r) { r.fake.admin = AdminQuery::NotMember; }, {},
       Expected{"#32770", "Error ...", "Access denied ! You must have administrator privilege to flash drives."},
       0, false},
      {"not an administrator, Chinese", {{2, '1'}, {11, '1'}}, {},
       [](Rig& r) { r.fake.admin = AdminQuery::NotMember; }, {},
       Expected{"#32770", "錯誤 ...", "存取遭拒 ! 您必須具有管理者權限才能更新光碟機韌體"}, 0, false},
      {"not an administrator, Japanese: TInvalidUser", {{2, '2'}, {11, '1'}}, {},
       [](Rig& r) { r.fake.admin = AdminQuery::NotMember; }, {}, Expected{"TInvalidUser", "", ""}, 0, false},
      {"not an administrator, mode 7: TInvalidUser", {{1, '7'}, {11, '1'}}, {},
       [](Rig& r) { r.fake.admin = AdminQuery::NotMember; }, {}, Expected{"TInvalidUser", "", ""}, 0, false},
      {"not an administrator, mode 6 silent: nothing, 259", {{1, '6'}, {11, '1'}}, {"/S"},
       [](Rig& r) { r.fake.admin = AdminQuery::NotMember; }, {}, std::nullopt, 259, false},
      {"9x line: no rights check", {{11, '1'}}, {},
       [](Rig& r) {
         r.fake.admin = AdminQuery::NotMember;
         r.fake.version.platformId = kPlatformWindows;
       },
       {}, std::nullopt, 0, true},
      {"MTK path: device object not created", {{11, '1'}, {12, '1'}}, {}, nullptr, {},
       Expected{"#32770", "Error ...", "Device object initialize failed !"}, 0, false},
      {"direct port path, Japanese: device object not created", {{2, '2'}, {11, '1'}, {21, '1'}}, {}, nullptr, {},
       Expected{"#32770", "エラー", "装置物件初期化が失敗しました。"}, 0, false},
      {"damaged option character", {{5, 'x'}, {11, '1'}}, {}, nullptr, {},
       Expected{"TMessageForm", "Error", ""}, 0, false},
      {"damaged mode character: 259", {{1, '?'}, {11, '1'}}, {}, nullptr, {},
       Expected{"TMessageForm", "Error", ""}, 259, false},
      {"damaged package in mode 6 closes itself", {{1, '6'}, {11, '9'}}, {}, nullptr, {A::wait()},
       Expected{"TMessageForm", "Error", ""}, 259, false, true},
      {"damaged package with /S: nothing shown", {{5, 'x'}, {11, '1'}}, {"/S"}, nullptr, {}, std::nullopt, 0,
       false},
      {"damaged transfer size", {{11, '1'}}, {}, [](Rig& r) { r.writer().setTransferSize(0); }, {},
       Expected{"TMessageForm", "Error", ""}, 0, false},
      {"used group without an image", {{11, '2'}}, {}, nullptr, {}, Expected{"TMessageForm", "Error", ""}, 0, false},
      {"silent with a fitting drive: no window, no dialog", {{10, '2'}, {11, '1'}}, {"/s"}, nullptr, {},
       std::nullopt, 0, false},
      {"missing image file: termination, no message", {{11, '1'}}, {"missing.bin"}, nullptr, {}, std::nullopt, 0,
       false},
      {"accepted image file opens the window", {{11, '1'}}, {"fw.bin"},
       [](Rig& r) { r.files["fw.bin"] = std::vector<uint8_t>(131072, 0xFF); }, {}, std::nullopt, 0, true},
      {"/QVCHECK with its arguments is not a failed file", {{11, '1'}}, {"/QVCHECK", "1", "VUD2"}, nullptr, {},
       std::nullopt, 0, true},
  };
}

TEST(StartupOutcomes, Table) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.setOptions(c.options);
    if (c.setup) c.setup(rig);
    for (const auto& a : c.answers) rig.tk.answer(a);
    TTarvoMain& main = rig.start(c.args);

    const auto dialogs = rig.dialogs();
    if (!c.shown) {
      EXPECT_TRUE(dialogs.empty()) << (dialogs.empty() ? "" : ui::describe(dialogs.front()));
    } else {
      ASSERT_EQ(dialogs.size(), 1u);
      const ui::FormView& d = dialogs.front();
      EXPECT_EQ(d.className, c.shown->className);
      if (!c.shown->caption.empty()) {
        EXPECT_EQ(d.caption, c.shown->caption);
      }
      if (!c.shown->text.empty()) {
        ASSERT_NE(d.control("Message"), nullptr);
        EXPECT_EQ(d.control("Message")->text, c.shown->text);
      }
      if (c.selfClosing) {
        EXPECT_DOUBLE_EQ(d.closedAtMs - d.shownAtMs, 2000.0);
        EXPECT_EQ(main.autoCloseCaption, d.caption);
        EXPECT_FALSE(main.tmrCloseMsg.enabled());
      } else {
        EXPECT_TRUE(main.autoCloseCaption.empty());
      }
    }
    EXPECT_EQ(main.exitCode, c.exitCode);
    EXPECT_EQ(rig.windowShown(), c.window);
    EXPECT_EQ(main.terminationRequested(), ui::application().terminated());
    EXPECT_TRUE(rig.fake.messageBoxes().empty());  // boxes go through the toolkit
  }
}

// The damaged-package message says what is wrong, in English in every language.
TEST(StartupOutcomes, DamagedPackageStartsNoUpdate) {
  Rig rig;
  rig.setOptions({{2, '1'}, {11, '1'}});
  rig.writer().setTransferSize(0);
  int updates = 0;
  rig.updateHook = [&](TTarvoMain&) { ++updates; };
  rig.start({"/S"});
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(rig.dialogs().empty());
}

TEST(StartupOutcomes, DamagedPackageMessageNamesTheFault) {
  Rig rig;
  rig.setOptions({{2, '1'}, {11, '1'}});
  rig.writer().setTransferSize(0);
  rig.start();
  const auto dialogs = rig.dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  const std::string text = dialogs[0].control("Message")->text;
  EXPECT_EQ(text.rfind("The firmware package of this program is damaged:\n", 0), 0u) << text;
  EXPECT_NE(text.find("ransfer size"), std::string::npos) << text;
  EXPECT_EQ(rig.hostsMade, 0);  // no drive was touched
}

// A silent run with a fitting drive starts the update from inside the
// construction and never shows the window.
TEST(StartupOutcomes, SilentRunStartsTheUpdateHook) {
  Rig rig;
  rig.setOptions({{11, '1'}});
  int updates = 0;
  bool visibleAtUpdate = true;
  rig.updateHook = [&](TTarvoMain& w) {
    ++updates;
    visibleAtUpdate = w.visible();
  };
  TTarvoMain& main = rig.start({"/S"});
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(visibleAtUpdate);
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(main.settings().unattended, 1);
  EXPECT_EQ(main.settings().exitWhenDone, 1);
  EXPECT_EQ(main.settings().showSuccess, 0);
  EXPECT_FALSE(ui::application().showMainForm);
  EXPECT_FALSE(main.closableFromTitleBar());
}

// The system menu loses its separator and Close command.
TEST(StartupOutcomes, CloseCommandRemovedFromSystemMenu) {
  Rig rig;
  TTarvoMain& main = rig.start();
  EXPECT_EQ(main.systemMenu(), (std::vector<std::string>{"Restore", "Move", "Size", "Minimize", "Maximize"}));
  EXPECT_EQ(main.caption(), "Korvanex Firmware Updater");
}

// A bad argument does not stop the sequence: its remaining dialogs still show,
// and the termination is remembered.
TEST(StartupOutcomes, BadArgumentLetsTheSequenceRunOn) {
  Rig rig;
  rig.setOptions({{10, '1'}, {11, '1'}});
  rig.tk.answer(ui::UserAction::press("Yes"));
  TTarvoMain& main = rig.start({"nothing-here.bin"});
  ASSERT_EQ(rig.dialogs().size(), 1u);
  EXPECT_EQ(rig.dialogs()[0].caption, "Warning");
  EXPECT_TRUE(main.terminationRequested());
  EXPECT_TRUE(ui::application().terminated());
  EXPECT_EQ(main.cboDrives.items().size(), 3u);
}

}  // namespace
}  // namespace tarvo::test
