// The QV wizard over the hidden main window (mode 2) on simulated drives and
// the virtual clock. The rig's drives: entry 0 KORVANEX DVD RW DRIVE 1.00 (the
// package brings 1.10), entry 1 OTHERCO CD-ROM (not fitting), entry 2
// KORVANEX 1.10.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "os/registry.h"
#include "ui/conversion.h"
#include "ui/text_layout.h"
#include "wizard/wizard_texts.h"
#include "wizard_fixture.h"

namespace tarvo::test {
namespace {

using ui::UserAction;

TEST(Wizard, ShowsInsteadOfTheMainWindowAfterTheStartup) {
  WizardRig rig;
  rig.setOptions({{1, '2'}, {10, '1'}, {11, '1'}});
  rig.tk.answer(UserAction::press("Yes"));  // the startup notice comes first
  TMainQV* w = rig.open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(rig.dialogs().size(), 1u);
  EXPECT_FALSE(rig.main->visible());
  EXPECT_FALSE(ui::application().showMainForm);
  for (const auto& f : rig.tk.transcript()) EXPECT_NE(f.className, "TTarvoMain") << "the main window showed";
  EXPECT_TRUE(w->visible());
  EXPECT_EQ(w->caption(), rig.main->caption());
  EXPECT_EQ(w->page(), 1);
  // Painting again (the window is hidden, but a show could repeat) makes no second wizard.
  rig.main->FormPaint();
  EXPECT_EQ(rig.host->wizard(), w);
}

TEST(Wizard, OtherModesShowTheMainWindow) {
  WizardRig rig;
  rig.setOptions({{11, '1'}});
  EXPECT_EQ(rig.open(), nullptr);
  EXPECT_TRUE(ui::application().showMainForm);
}

// A control's rectangle in the form's client area.
struct Box {
  int left, top, right, bottom;
};
Box boxOf(const ui::Control& c) {
  return {c.formLeft(), c.formTop(), c.formLeft() + c.width(), c.formTop() + c.height()};
}
bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
std::string describe(const ui::Control& c) {
  const Box b = boxOf(c);
  return c.name() + " (" + std::to_string(b.left) + "," + std::to_string(b.top) + ")-(" + std::to_string(b.right) +
         "," + std::to_string(b.bottom) + ")";
}

// Checks a page as laid out in the headless metrics: every control that shows
// inside the form and clear of the others (the logo's pictures lie in their
// panel), the text's lines inside its label; on the drive page the list
// between the text's first and last paragraphs and the revisions in the gaps
// of its last line ("version             to version").
void expectLaidOut(const TMainQV& w) {
  std::vector<const ui::Control*> shown;
  for (const auto& c : w.controls())
    if (c->showing()) shown.push_back(c.get());
  for (const ui::Control* c : shown) {
    if (c->parent()) continue;  // the logo's pictures: their panel clips them
    const Box b = boxOf(*c);
    EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= w.clientWidth() && b.bottom <= w.clientHeight())
        << describe(*c) << " outside the form " << w.clientWidth() << "x" << w.clientHeight();
  }
  const ui::Control* inText[] = {&w.cboDrives, &w.lblOldFW, &w.lblNewFW};
  auto placedInText = [&](const ui::Control* a, const ui::Control* b) {
    if (a != &w.lblMessage && b != &w.lblMessage) return false;
    const ui::Control* other = a == &w.lblMessage ? b : a;
    return std::find(std::begin(inText), std::end(inText), other) != std::end(inText);
  };
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const ui::Control* a = shown[i];
      const ui::Control* b = shown[j];
      if (a->parent() == b || b->parent() == a || placedInText(a, b)) continue;
      EXPECT_FALSE(overlap(boxOf(*a), boxOf(*b))) << describe(*a) << " overlaps " << describe(*b);
    }
  const ui::Font font = w.lblMessage.font();
  auto width = [&](std::string_view s) { return ui::headlessMeasure(font, s).width; };
  const std::vector<std::string> lines = ui::wrapText(w.lblMessage.text(), w.lblMessage.width(), width);
  const int lineHeight = ui::headlessMeasure(font, "X").height;
  for (const std::string& line : lines) EXPECT_LE(width(line), w.lblMessage.width()) << line;
  EXPECT_EQ(w.lblMessage.height(), int(lines.size()) * lineHeight);
  if (!w.cboDrives.showing()) return;
  const Box text = boxOf(w.lblMessage);
  // The first paragraph, then the blank lines the list sits in.
  size_t firstBlank = 0, lastBlank = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find_first_not_of(' ') == std::string::npos) {
      if (!firstBlank) firstBlank = i;
      lastBlank = i;
    }
  ASSERT_GT(firstBlank, 0u);
  EXPECT_GE(boxOf(w.cboDrives).top, text.top + int(firstBlank) * lineHeight);
  EXPECT_LE(boxOf(w.cboDrives).bottom, text.top + int(lastBlank + 1) * lineHeight);
  const std::string& last = lines.back();
  ASSERT_EQ(last, "version             to version");
  const int lastTop = text.bottom - lineHeight;
  for (const ui::Label* l : {&w.lblOldFW, &w.lblNewFW}) {
    EXPECT_GE(boxOf(*l).top, lastTop) << describe(*l);
    EXPECT_LE(boxOf(*l).bottom, text.bottom) << describe(*l);
  }
  EXPECT_GE(boxOf(w.lblOldFW).left, text.left + width("version"));
  EXPECT_LE(boxOf(w.lblOldFW).right, text.left + width(last.substr(0, last.find("to"))));
  EXPECT_GE(boxOf(w.lblNewFW).left, text.left + width(last));
}

// Each page as the user sees it: the switched controls that show, the page
// text's place, and the buttons. The welcome text is too long for its place
// in the headless metrics: it moves up to the other texts' top.
struct PageRow {
  const char* name;
  int page;
  std::function<void(WizardRig&, TMainQV&)> reach;
  std::vector<std::string> args;
  const char* shown;
  int textLeft, textTop;
  const char* buttons;
};

const PageRow kPages[] = {
    {"Welcome", 1, [](WizardRig&, TMainQV&) {}, {}, "lblVersion", 146, 30, "[<&Back] &Next> Cancel"},
    {"DriveSelection", 2, [](WizardRig&, TMainQV& w) { w.btnNext.click(); }, {}, "cboDrives lblOldFW lblNewFW", 146,
     30, "<&Back &Next> Cancel"},
    {"Updating", 3, [](WizardRig& r, TMainQV& w) { r.startUpdate(w); }, {}, "pbar", 146, 55, "- - -"},
    {"Complete", 4,
     [](WizardRig& r, TMainQV& w) {
       r.startUpdate(w);
       r.settle();
       r.pumpFor(1000);
     },
     {}, "pbar", 146, 55, "- - &Shut Down"},
    {"ResultMatch", 6, [](WizardRig&, TMainQV&) {}, {"/QVCHECK", "0", "1.00"}, "imgCheck", 195, 30,
     "<&Back &Finished [Cancel]"},
    {"ResultMismatch", 6, [](WizardRig&, TMainQV&) {}, {"/QVCHECK", "0", "1.10"}, "imgRedx memShowMsg", 195, 30,
     "<&Back &Finished [Cancel]"},
    {"ResultInvalidEntry", 6, [](WizardRig&, TMainQV&) {}, {"/QVCHECK", "5", "1.10"}, "imgRedx", 195, 30,
     "<&Back &Finished [Cancel]"},
    {"BackFromResultToDrives", 2, [](WizardRig&, TMainQV& w) { w.btnBack.click(); }, {"/QVCHECK", "2", "1.10"},
     "cboDrives lblOldFW lblNewFW", 146, 30, "<&Back &Next> Cancel"},
    {"BackFromDrivesToWelcome", 1,
     [](WizardRig&, TMainQV& w) {
       w.btnNext.click();
       w.btnBack.click();
     },
     {}, "lblVersion", 146, 30, "[<&Back] &Next> Cancel"},
};

class WizardPages : public ::testing::TestWithParam<PageRow> {};

TEST_P(WizardPages, ShowWhatThePageHolds) {
  const PageRow& row = GetParam();
  WizardRig rig;
  TMainQV* w = rig.open(row.args);
  ASSERT_NE(w, nullptr);
  row.reach(rig, *w);
  EXPECT_EQ(w->page(), row.page);
  EXPECT_EQ(WizardRig::shown(*w), row.shown);
  EXPECT_TRUE(w->panLogo.showing());
  EXPECT_TRUE(w->lblMessage.showing());
  EXPECT_EQ(w->lblMessage.left(), row.textLeft);
  EXPECT_EQ(w->lblMessage.top(), row.textTop);
  EXPECT_EQ(WizardRig::buttons(*w), row.buttons);
}

// Each page laid out in the headless metrics, whose letters are wider than the
// design's font (as Wine's substitute is): everything inside the form, the
// text wrapped inside its label and above what follows it, nothing
// overlapping; the drive list and the revisions sit in the text's room for
// them.
TEST_P(WizardPages, FitTheFormInAWiderFont) {
  const PageRow& row = GetParam();
  WizardRig rig;
  TMainQV* w = rig.open(row.args);
  ASSERT_NE(w, nullptr);
  row.reach(rig, *w);
  expectLaidOut(*w);
}

INSTANTIATE_TEST_SUITE_P(All, WizardPages, ::testing::ValuesIn(kPages),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Wizard, DriveSelectionMirrorsTheMainWindow) {
  WizardRig rig;
  TMainQV* w = rig.open();
  ASSERT_NE(w, nullptr);
  w->btnNext.click();
  EXPECT_EQ(w->cboDrives.items(), rig.main->cboDrives.items());
  EXPECT_EQ(w->cboDrives.itemIndex(), rig.main->cboDrives.itemIndex());
  EXPECT_EQ(w->lblOldFW.text(), rig.main->lblOldFW.text());
  w->cboDrives.userSelect(0);
  EXPECT_EQ(rig.main->cboDrives.itemIndex(), 0);
  EXPECT_EQ(w->lblOldFW.text(), "1.00");
  EXPECT_EQ(w->lblNewFW.text(), "1.10");
  EXPECT_TRUE(w->btnNext.enabled());
  // A drive the package does not fit: the main window disables Update, the
  // wizard disables Next.
  w->cboDrives.userSelect(1);
  EXPECT_EQ(rig.main->cboDrives.itemIndex(), 1);
  EXPECT_FALSE(rig.main->cmdUpdate.enabled());
  EXPECT_FALSE(w->btnNext.enabled());
  w->btnNext.click();
  EXPECT_EQ(w->page(), 2);
  // Back to the fitting drive.
  w->cboDrives.userSelect(0);
  EXPECT_TRUE(w->btnNext.enabled());
}

TEST(Wizard, UpdateRunsFromThePagesAndRegistersTheVerification) {
  WizardRig rig;
  TMainQV* w = rig.open();
  ASSERT_NE(w, nullptr);
  w->btnNext.click();
  w->cboDrives.userSelect(0);
  // Declined: nothing starts.
  rig.tk.answer(UserAction::press("No"));
  w->btnNext.click();
  EXPECT_EQ(w->page(), 2);
  EXPECT_EQ(rig.writes(0), 0u);
  rig.tk.answer(UserAction::press("Yes"));
  w->btnNext.click();
  const ui::FormView question = rig.dialogs().back();
  EXPECT_EQ(question.caption, "Confirm");
  EXPECT_EQ(question.control("Message")->text,
            "The firmware of the selected drive will now be updated to version 1.10.\n\nContinue with the update ?");
  EXPECT_EQ(w->page(), 3);
  EXPECT_TRUE(rig.main->batchRunning());
  EXPECT_EQ(w->pbar.max(), rig.main->pbar.max());
  // The bar follows the main window's on each tick of tmrT1.
  rig.pumpFor(3000);
  EXPECT_EQ(w->page(), 3);
  EXPECT_GT(w->pbar.position(), 0);
  // (read at the last tick; the main window's bar may have stepped since)
  EXPECT_NEAR(w->pbar.position(), rig.main->pbar.position(), 1);
  EXPECT_TRUE(rig.registry.writes.empty());
  rig.settle();
  rig.pumpFor(1000);
  EXPECT_EQ(w->page(), 4);
  EXPECT_EQ(rig.simDrives[0]->revision(), "1.10");
  const FakeRegistry::Write expected{kRunOnceKey, "QVFWUpdate",
                                     "\"C:\\Program Files\\Korvanex Updater\\update.exe\" /QVCHECK 0 1.10"};
  ASSERT_FALSE(rig.registry.writes.empty());
  EXPECT_EQ(rig.registry.writes[0], expected);
  // Page 4 is entered again on every tick: the same value again, nothing else.
  const size_t before = rig.registry.writes.size();
  rig.pumpFor(2000);
  EXPECT_EQ(w->page(), 4);
  EXPECT_EQ(rig.registry.writes.size(), before + 2);
  for (const auto& write : rig.registry.writes) EXPECT_EQ(write, expected);
  EXPECT_EQ(rig.registry.closes, int(rig.registry.writes.size()));
  EXPECT_TRUE(rig.notes.empty());
  EXPECT_FALSE(ui::application().terminated());
}

// The hourglass shows over the wizard and its bar while the update runs, and
// the arrow again on the complete page.
TEST(Wizard, HourglassWhileUpdating) {
  WizardRig rig;
  TMainQV* w = rig.open();
  ASSERT_NE(w, nullptr);
  auto pointers = [&] {
    const ui::FormView v = ui::viewOf(*w);
    return std::pair{v.cursor, v.control("pbar")->cursor};
  };
  const auto normal = std::pair{ui::Cursor::Normal, ui::Cursor::Normal};
  const auto busy = std::pair{ui::Cursor::HourGlass, ui::Cursor::HourGlass};
  EXPECT_EQ(pointers(), normal);
  rig.startUpdate(*w);
  ASSERT_EQ(w->page(), 3);
  EXPECT_EQ(pointers(), busy);
  rig.pumpFor(3000);
  EXPECT_EQ(pointers(), busy);
  rig.settle();
  rig.pumpFor(1000);
  ASSERT_EQ(w->page(), 4);
  EXPECT_EQ(pointers(), normal);
}

TEST(Wizard, RunOnceKeyThatCannotBeOpenedOrDoesNotExist) {
  for (RegistryOpen outcome : {RegistryOpen::Failed, RegistryOpen::Unsupported}) {
    WizardRig rig;
    rig.registry.openOutcome = outcome;
    TMainQV* w = rig.open();
    ASSERT_NE(w, nullptr);
    rig.startUpdate(*w);
    const size_t dialogs = rig.dialogs().size();
    rig.settle();
    rig.pumpFor(3000);
    EXPECT_EQ(w->page(), 4);
    EXPECT_TRUE(rig.registry.writes.empty());
    EXPECT_EQ(rig.dialogs().size(), dialogs) << "nothing shown";
    if (outcome == RegistryOpen::Failed) {
      EXPECT_TRUE(rig.notes.empty());
    } else {
      // Said once, with the command to start by hand.
      ASSERT_EQ(rig.notes.size(), 1u);
      EXPECT_NE(rig.notes[0].find("\"C:\\Program Files\\Korvanex Updater\\update.exe\" /QVCHECK 0 1.10"),
                std::string::npos);
    }
  }
}

struct VerificationRow {
  const char* name;
  std::vector<std::string> args;
  int page;
  const char* text;
  bool check, memo;
  const char* memoText;
};

const VerificationRow kVerification[] = {
    {"Match", {"/QVCHECK", "0", "1.00"}, 6, qv::kSuccessful, true, false, nullptr},
    {"RevisionTrimmed", {"/QVCHECK", "0", "  1.00 "}, 6, qv::kSuccessful, true, false, nullptr},
    {"Mismatch", {"/QVCHECK", "0", "1.10"}, 6, qv::kFailed, false, true,
     "The firmware version reported by the drive 1.00 does\r\nnot match the expected version(1.10)."},
    {"ThirdEntry", {"/QVCHECK", "2", "1.10"}, 6, qv::kSuccessful, true, false, nullptr},
    {"EntryFiveOfThree", {"/QVCHECK", "5", "1.10"}, 6, qv::kFailed, false, false, nullptr},
    {"NegativeEntry", {"/QVCHECK", "-1", "1.10"}, 6, qv::kFailed, false, false, nullptr},
    {"LowerCaseSwitchIsNotIt", {"/qvcheck", "0", "1.00"}, 1, qv::kWelcome, false, false, nullptr},
    {"TwoArgumentsAreNotIt", {"/QVCHECK", "0"}, 1, qv::kWelcome, false, false, nullptr},
};

class WizardVerification : public ::testing::TestWithParam<VerificationRow> {};

TEST_P(WizardVerification, ResultPage) {
  const VerificationRow& row = GetParam();
  WizardRig rig;
  TMainQV* w = rig.open(row.args);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->page(), row.page);
  EXPECT_EQ(w->lblMessage.text(), row.text);
  if (row.page != 6) return;
  EXPECT_EQ(w->imgCheck.showing(), row.check);
  EXPECT_EQ(w->imgRedx.showing(), !row.check);
  EXPECT_EQ(w->memShowMsg.showing(), row.memo);
  if (row.memoText) {
    EXPECT_EQ(w->memShowMsg.text(), row.memoText);
  }
  // Nothing is written on the verification run; Finished ends the program.
  EXPECT_TRUE(rig.registry.writes.empty());
  w->btnNext.click();
  EXPECT_TRUE(ui::application().terminated());
}

INSTANTIATE_TEST_SUITE_P(All, WizardVerification, ::testing::ValuesIn(kVerification),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Wizard, EntryNumberThatIsNotANumberRaisesTheConversionError) {
  WizardRig rig;
  try {
    rig.open({"/QVCHECK", "x1", "1.10"});
    FAIL() << "no conversion error";
  } catch (const ui::ConvertError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
  }
  EXPECT_EQ(rig.host->wizard(), nullptr);
}

// Cancel on pages 1 to 3 asks; Yes ends the program, No stays.
TEST(Wizard, CancelAsksOnPagesOneToThree) {
  const std::function<void(WizardRig&, TMainQV&)> reach[] = {
      [](WizardRig&, TMainQV&) {},
      [](WizardRig&, TMainQV& w) { w.btnNext.click(); },
      [](WizardRig& r, TMainQV& w) { r.startUpdate(w); },
  };
  for (int page = 1; page <= 3; ++page) {
    for (const char* answer : {"No", "Yes"}) {
      SCOPED_TRACE(std::to_string(page) + " " + answer);
      WizardRig rig;
      TMainQV* w = rig.open();
      ASSERT_NE(w, nullptr);
      reach[page - 1](rig, *w);
      ASSERT_EQ(w->page(), page);
      rig.tk.answer(UserAction::press(answer));
      // Page 3 hides its buttons: the handler is what a press would run.
      w->btnCancelClick();
      const ui::FormView q = rig.dialogs().back();
      EXPECT_EQ(q.caption, "Confirm");
      EXPECT_EQ(q.control("Message")->text, "Cancel the Firmware update ?");
      EXPECT_EQ(ui::application().terminated(), std::string(answer) == "Yes");
      EXPECT_EQ(w->page(), page);
    }
  }
}

TEST(Wizard, ShutDownRestartsOrWarns) {
  for (bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    WizardRig rig;
    rig.fake.exitWindowsAccepted = accepted;
    TMainQV* w = rig.open();
    ASSERT_NE(w, nullptr);
    rig.startUpdate(*w);
    rig.settle();
    rig.pumpFor(1000);
    ASSERT_EQ(w->page(), 4);
    const size_t dialogs = rig.dialogs().size();
    rig.tk.answer(UserAction::press("OK"));
    w->btnCancel.click();
    EXPECT_EQ(rig.fake.exitWindowsCalls(), std::vector<uint32_t>{kRestartForced});
    EXPECT_EQ(w->page(), 4);
    if (accepted) {
      EXPECT_EQ(rig.dialogs().size(), dialogs);
    } else {
      ASSERT_EQ(rig.dialogs().size(), dialogs + 1);
      EXPECT_EQ(rig.dialogs().back().caption, "Warning");
      EXPECT_EQ(rig.dialogs().back().control("Message")->text,
                "The application was unable to reboot the computer. Please reboot your computer manually.");
    }
  }
}

TEST(Wizard, ClosingTheWizardEndsTheProgram) {
  WizardRig rig;
  TMainQV* w = rig.open();
  ASSERT_NE(w, nullptr);
  w->close();
  rig.pumpFor(10);
  EXPECT_EQ(rig.host->wizard(), nullptr);
  EXPECT_TRUE(ui::application().terminated());
}

TEST(Conversion, StrToInt) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {{"0", true, 0},           {"  42", true, 42},         {"-7", true, -7},
                        {"+3", true, 3},          {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
                        {"2147483648", false, 0}, {"", false, 0},           {" ", false, 0},
                        {"4 ", false, 0},         {"0x10", false, 0},       {"-", false, 0},
                        {"99999999999999999999", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.ok) {
      EXPECT_EQ(ui::strToInt(c.text), c.value);
    } else {
      EXPECT_THROW(ui::strToInt(c.text), ui::ConvertError);
    }
  }
}

}  // namespace
}  // namespace tarvo::test
