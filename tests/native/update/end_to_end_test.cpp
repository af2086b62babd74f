// Update runs from the Update command (or the window's unattended start, or a
// silent start) to the exit code, over simulated drives on the virtual clock:
// which dialogs the user saw, what reached the drives, the revisions they
// report afterwards, and how the program ends.
//
// The rig's drives: D: KORVANEX DVD RW DRIVE 1.00 (the package fits it, an
// update), E: OTHERCO CD-ROM (not fitting), F: KORVANEX 1.10 (already at the
// package's revision). The list shows them in that order (entries 0, 1, 2).
#include <functional>
#include <utility>

#include "update/parser.h"
#include "update_fixture.h"

namespace tarvo::test {
namespace {

using ui::UserAction;

enum class Start { EntryD, EntryF, Show, Construct };

// The package options a row sets, by name. Every row's package carries one
// image (option 11); an option not named is '0'.
struct NamedOptions {
  char mode = '0';               // option 1
  char language = '0';           // option 2
  bool checkDiscAndTray = false;  // option 5
  bool offerRestart = false;      // option 7
  bool unattended = false;        // option 8
  bool exitWhenDone = false;      // option 9
  bool showSuccess = false;       // option 14
  bool restartDialog = false;     // option 15
  bool askSameVersion = false;    // option 17
  bool skipSameVersion = false;   // option 18
  bool verify = false;            // option 19
};

Options optionsOf(const NamedOptions& o) {
  Options options{{1, o.mode}, {2, o.language}, {11, '1'}};
  const std::pair<int, bool> flags[] = {{5, o.checkDiscAndTray}, {7, o.offerRestart}, {8, o.unattended},
                                        {9, o.exitWhenDone},      {14, o.showSuccess},  {15, o.restartDialog},
                                        {17, o.askSameVersion},  {18, o.skipSameVersion}, {19, o.verify}};
  for (const auto& [number, on] : flags) options[number] = on ? '1' : '0';
  return options;
}

struct Row {
  const char* name;
  NamedOptions options;
  Start start = Start::EntryD;
  std::vector<UserAction> answers = {};
  std::vector<std::string> dialogs = {};
  std::string revisionD = kNewRevision, revisionF = kNewRevision;
  int exitCode = 0;
  bool terminated = false;
  std::function<void(SimDrive&, SimDrive&)> driveSetup = {};
  std::vector<std::string> args = {};
  std::function<void(UpdateRig&)> check = {};
  // After startup, before the update: faults, answers that act on drives.
  std::function<void(UpdateRig&)> afterStart = {};
};

UserAction press(const char* b) { return UserAction::press(b); }

// Every WRITE BUFFER to the drive fails with a hardware error.
void failWrites(UpdateRig& rig, size_t drive) {
  sim::FaultRule r;
  r.opcode = 0x3B;
  r.times = 0;
  rig.simDrives[drive]->addFault(r);
}

const Row kRows[] = {
    {.name = "Mode0UpdatesTheSelectedDriveAndStaysOpen",
     .options = {},
     .revisionF = "1.10",
     .check =
         [](UpdateRig& rig) {
           TTarvoMain& w = *rig.main;
           EXPECT_EQ(w.lblMsg.text(), "Done.");
           EXPECT_EQ(w.lblPercent.text(), "100 %");
           EXPECT_EQ(w.pbar.position(), 360);
           EXPECT_TRUE(w.cmdUpdate.enabled());
           EXPECT_TRUE(w.cmdClose.enabled());
           EXPECT_EQ(w.updateDone, 1);
           EXPECT_EQ(rig.count(2, 0x3B), 0u);  // F was not part of the batch
         }},
    {.name = "SuccessMessageThenExit",
     .options = {.exitWhenDone = true, .showSuccess = true},
     .answers = {press("OK")},
     .dialogs = {"box:Information"},
     .revisionF = "1.10",
     .terminated = true,
     .check =
         [](UpdateRig& rig) {
           EXPECT_EQ(rig.lastBox()->control("Message")->text, "Firmware has been updated successfully !");
         }},
    {.name = "SameVersionAskedAndDeclinedEndsTheProgram",
     .options = {.askSameVersion = true},
     .start = Start::EntryF,
     .answers = {press("No")},
     .dialogs = {"TShowMsg"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .terminated = true,
     .check = [](UpdateRig& rig) { EXPECT_EQ(rig.writes(2), 0u); }},
    {.name = "SameVersionAskedAndAccepted",
     .options = {.askSameVersion = true},
     .start = Start::EntryF,
     .answers = {press("Yes")},
     .dialogs = {"TShowMsg"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .check = [](UpdateRig& rig) { EXPECT_GT(rig.writes(2), 0u); }},
    {.name = "ShowMsgClosedIsNoConsent",
     .options = {.askSameVersion = true},
     .start = Start::EntryF,
     .answers = {UserAction::close()},
     .dialogs = {"TShowMsg"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .terminated = true,
     .check = [](UpdateRig& rig) { EXPECT_EQ(rig.writes(2), 0u); }},
    {.name = "Mode1SameVersionShowsMostUpdateAndEnds",
     .options = {.mode = '1', .askSameVersion = true},
     .start = Start::EntryF,
     .answers = {press("OK")},
     .dialogs = {"TMostUpdate"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .terminated = true},
    {.name = "Mode3WarningCancelledKeepsTheWindow",
     .options = {.mode = '3'},
     .answers = {press("Cancel")},
     .dialogs = {"TfrmWarning"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .check =
         [](UpdateRig& rig) {
           EXPECT_EQ(rig.writes(0), 0u);
           EXPECT_FALSE(rig.main->batchRunning());
           EXPECT_TRUE(rig.main->cmdUpdate.enabled());
         }},
    {.name = "Mode3WarningAcceptedUpdates",
     .options = {.mode = '3'},
     .answers = {press("cmdOK")},
     .dialogs = {"TfrmWarning"},
     .revisionF = "1.10"},
    {.name = "Mode1ConfirmsThenEjectsTheDiscAndFlashesWithTheTrayOpen",
     .options = {.mode = '1', .checkDiscAndTray = true},
     .answers = {press("cmdOK"), press("OK")},
     .dialogs = {"TUpdateCfm", "TEjectDisc"},
     .revisionF = "1.10",
     .driveSetup = [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; },
     .check =
         [](UpdateRig& rig) {
           const auto cfm = rig.dialogs()[0];
           EXPECT_EQ(cfm.control("lblOldFW")->text, "1.00");
           EXPECT_EQ(cfm.control("lblNewFW")->text, kNewRevision);
         }},
    {.name = "Mode1EjectCancelledFlashesWithTheDiscInside",
     .options = {.mode = '1', .checkDiscAndTray = true},
     .answers = {press("cmdOK"), press("Cancel")},
     .dialogs = {"TUpdateCfm", "TEjectDisc"},
     .revisionF = "1.10",
     .driveSetup = [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; },
     .check = [](UpdateRig& rig) { EXPECT_TRUE(rig.simDrives[0]->discPresent()); }},
    {.name = "Mode1ConfirmationDeclinedEndsWithoutFlash",
     .options = {.mode = '1'},
     .answers = {press("Cancel")},
     .dialogs = {"TUpdateCfm"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .terminated = true},
    {.name = "Mode0DiscIsEjectedAndTheUserRemovesIt",
     .options = {.checkDiscAndTray = true},
     .dialogs = {"TMessageForm"},
     .revisionF = "1.10",
     .driveSetup = [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; },
     .check =
         [](UpdateRig& rig) {
           const auto warning = rig.dialogs()[0];
           EXPECT_EQ(warning.control("Message")->text, "Please remove the disc.");
           EXPECT_FALSE(rig.simDrives[0]->discPresent());
         },
     .afterStart =
         [](UpdateRig& rig) {
           rig.tk.answer(UserAction::act([&rig](ui::Form& f) {
             rig.simDrives[0]->removeDisc();  // the tray is out: the user takes the disc
             f.pressEnter();
           }));
         }},
    {.name = "Mode0LockedDiscIsWarnedAboutUntilRemovedByHand",
     .options = {.checkDiscAndTray = true},
     .dialogs = {"TMessageForm", "TMessageForm"},
     .revisionF = "1.10",
     .driveSetup = [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; },
     .check =
         [](UpdateRig& rig) {
           for (const auto& warning : rig.dialogs())
             EXPECT_EQ(warning.control("Message")->text.rfind("Disc detected in drive. Unable to eject the disc", 0),
                       0u);
         },
     .afterStart =
         [](UpdateRig& rig) {
           rig.simDrives[0]->setLocked(true);
           rig.tk.answer(UserAction::enter());  // the first time the user does nothing
           rig.tk.answer(UserAction::act([&rig](ui::Form& f) {
             rig.simDrives[0]->setLocked(false);
             rig.simDrives[0]->removeDisc();  // by hand
             f.pressEnter();
           }));
         }},
    {.name = "NobodyToRemoveTheDiscEndsTheCommandWithoutFlash",
     .options = {.checkDiscAndTray = true},
     .dialogs = {"TMessageForm"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .driveSetup = [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; },
     .check =
         [](UpdateRig& rig) {
           EXPECT_EQ(rig.writes(0), 0u);
           EXPECT_FALSE(rig.simDrives[0]->trayOpen());  // left closed, as found
           EXPECT_FALSE(rig.main->batchRunning());
         },
     .afterStart =
         [](UpdateRig& rig) {
           rig.tk.setUserPresent(false);
           rig.tk.answer(UserAction::enter());
         }},
    {.name = "Mode0EmptyOpenTrayIsClosedWithoutWarning",
     .options = {.checkDiscAndTray = true},
     .revisionF = "1.10",
     .driveSetup = [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.trayOpen = true; }; },
     .check =
         [](UpdateRig& rig) {
           // START STOP UNIT with LoEj: loads (Start set), never an eject.
           int loads = 0, ejects = 0;
           for (const auto& c : rig.simDrives[0]->log())
             if (c.opcode() == 0x1B && (c.cdb[4] & 0x02)) ++((c.cdb[4] & 0x01) ? loads : ejects);
           EXPECT_GE(loads, 1);
           EXPECT_EQ(ejects, 0);
           EXPECT_FALSE(rig.simDrives[0]->trayOpen());
         }},
    {.name = "BackgroundFormatStoppedWithFiveCommands",
     .options = {},
     .revisionF = "1.10",
     .driveSetup =
         [](SimDrive& d, SimDrive&) {
           d.tune = [](sim::DriveConfig& c) {
             c.discPresent = true;
             c.backgroundFormat = 2;
             c.closeAttemptsToStop = 5;
           };
         },
     .check = [](UpdateRig& rig) { EXPECT_EQ(rig.count(0, 0x5B), 5u); }},
    {.name = "BackgroundFormatStopsAfterElevenCommands",
     .options = {},
     .revisionF = "1.10",
     .driveSetup =
         [](SimDrive& d, SimDrive&) {
           d.tune = [](sim::DriveConfig& c) {
             c.discPresent = true;
             c.backgroundFormat = 2;
             c.closeAttemptsToStop = 50;
           };
         },
     .check = [](UpdateRig& rig) { EXPECT_EQ(rig.count(0, 0x5B), 11u); }},
    {.name = "UnattendedSkipsTheCurrentDriveWithSkipSameVersion",
     .options = {.unattended = true, .skipSameVersion = true},
     .start = Start::Show,
     .revisionF = "1.10",
     .check =
         [](UpdateRig& rig) {
           EXPECT_EQ(rig.writes(2), 0u);
           EXPECT_GT(rig.writes(0), 0u);
         }},
    {.name = "UnattendedUpdatesEveryFittingDrive",
     .options = {.unattended = true, .exitWhenDone = true},
     .start = Start::Show,
     .revisionF = "1.10",
     .terminated = true,
     .check =
         [](UpdateRig& rig) {
           EXPECT_GT(rig.writes(0), 0u);
           EXPECT_GT(rig.writes(2), 0u);
           EXPECT_EQ(rig.writes(1), 0u);
         }},
    {.name = "Mode4LatestDriveQuestionClosesItselfAndTheDriveIsSkipped",
     .options = {.mode = '4', .unattended = true, .askSameVersion = true},
     .start = Start::Show,
     .answers = {UserAction::wait()},
     .dialogs = {"TShowMsg"},
     .revisionF = "1.10",
     .check =
         [](UpdateRig& rig) {
           const auto q = rig.dialogs()[0];
           EXPECT_DOUBLE_EQ(q.closedAtMs - q.shownAtMs, 2000);
           EXPECT_EQ(rig.writes(2), 0u);
           EXPECT_GT(rig.writes(0), 0u);
         }},
    {.name = "Mode6RestartOfferedGives3010WithoutRestart",
     .options = {.mode = '6', .offerRestart = true, .unattended = true, .skipSameVersion = true},
     .start = Start::Show,
     .answers = {UserAction::wait()},
     .dialogs = {"TReboot"},
     .revisionF = "1.10",
     .exitCode = 3010,
     .terminated = true,
     .check =
         [](UpdateRig& rig) {
           EXPECT_DOUBLE_EQ(rig.dialogs()[0].closedAtMs - rig.dialogs()[0].shownAtMs, 2000);
           EXPECT_TRUE(rig.fake.exitWindowsCalls().empty());
         }},
    {.name = "Mode4RestartDialogClosesItselfAndRestarts",
     .options = {.mode = '4', .offerRestart = true, .unattended = true, .restartDialog = true, .skipSameVersion = true},
     .start = Start::Show,
     .answers = {UserAction::wait()},
     .dialogs = {"TReboot"},
     .revisionF = "1.10",
     .terminated = true,
     .check = [](UpdateRig& rig) { EXPECT_EQ(rig.fake.exitWindowsCalls().size(), 1u); }},
    {.name = "Mode4JapaneseRestartDialogClosesItselfToo",
     .options = {.mode = '4',
                 .language = '2',
                 .offerRestart = true,
                 .unattended = true,
                 .restartDialog = true,
                 .skipSameVersion = true},
     .start = Start::Show,
     .answers = {UserAction::wait()},
     .dialogs = {"TReboot"},
     .revisionF = "1.10",
     .terminated = true,
     .check =
         [](UpdateRig& rig) {
           EXPECT_EQ(rig.dialogs()[0].caption, "再起動警告");
           EXPECT_DOUBLE_EQ(rig.dialogs()[0].closedAtMs - rig.dialogs()[0].shownAtMs, 2000);
         }},
    {.name = "Mode0RestartWithoutDialogRestartsAtOnce",
     .options = {.offerRestart = true},
     .revisionF = "1.10",
     .terminated = true,
     .check = [](UpdateRig& rig) { EXPECT_EQ(rig.fake.exitWindowsCalls().size(), 1u); }},
    {.name = "Mode1RestartOfferedShowsRebootOlba",
     .options = {.mode = '1', .offerRestart = true},
     .answers = {press("cmdOK"), press("Cancel")},
     .dialogs = {"TUpdateCfm", "TRebootOLBA"},
     .revisionF = "1.10",
     .terminated = true},
    {.name = "Mode3RestartDialogIsFrmRestart",
     .options = {.mode = '3', .offerRestart = true, .showSuccess = true, .restartDialog = true},
     .answers = {press("cmdOK"), press("OK"), UserAction::close()},
     .dialogs = {"TfrmWarning", "box:Information", "TfrmRestart"},
     .revisionF = "1.10",
     .terminated = true},
    {.name = "DownloadFailureShowsOneErrorAndEnds",
     .options = {},
     .answers = {press("OK")},
     .dialogs = {"box:Error"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .terminated = true,
     .check =
         [](UpdateRig& rig) {
           EXPECT_EQ(rig.lastBox()->control("Message")->text,
                     "Unable to flash firmware. Please contact with your vendor !");
         },
     .afterStart = [](UpdateRig& rig) { failWrites(rig, 0); }},
    {.name = "Mode6FailureKeeps259",
     .options = {.mode = '6', .unattended = true, .skipSameVersion = true},
     .start = Start::Show,
     .answers = {UserAction::wait()},
     .dialogs = {"box:Error"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .exitCode = 259,
     .terminated = true,
     .afterStart = [](UpdateRig& rig) { failWrites(rig, 0); }},
    {.name = "OneOfTwoFailingGivesOneFailure",
     .options = {.unattended = true},
     .start = Start::Show,
     .answers = {press("OK")},
     .dialogs = {"box:Error"},
     .revisionD = "1.00",
     .terminated = true,
     .afterStart = [](UpdateRig& rig) { failWrites(rig, 0); }},
    {.name = "VerifyDifferenceFails",
     .options = {.verify = true},
     .answers = {press("OK")},
     .dialogs = {"box:Error"},
     .revisionF = "1.10",
     .terminated = true,
     .afterStart =
         [](UpdateRig& rig) {
           // Every 128-byte vendor read (the flash read-back among them) has one
           // byte wrong near its end; the download itself does not depend on it.
           sim::FaultRule r;
           r.opcode = 0xDF;
           r.action = sim::FaultAction::CorruptData;
           r.corruptOffset = 120;
           r.times = 0;
           rig.simDrives[0]->addFault(r);
         }},
    {.name = "DriveVanishesMidFlash",
     .options = {},
     .answers = {press("OK")},
     .dialogs = {"box:Error"},
     .revisionD = "1.00",
     .revisionF = "1.10",
     .terminated = true,
     .afterStart =
         [](UpdateRig& rig) {
           sim::FaultRule r;
           r.opcode = 0x3B;
           r.skip = 2;
           r.times = 0;
           r.action = sim::FaultAction::NoResponse;
           rig.simDrives[0]->addFault(r);
         }},
    {.name = "DriveChangedSinceTheListIsNotFlashed",
     .options = {},
     .answers = {press("OK")},
     .dialogs = {"box:Error"},
     .revisionD = "1.05",
     .revisionF = "1.10",
     .terminated = true,
     .check = [](UpdateRig& rig) { EXPECT_EQ(rig.writes(0), 0u); },
     .afterStart =
         [](UpdateRig& rig) {
           // Another drive answers at D's address now (its firmware changed
           // behind the program's back).
           rig.simDrives[0]->restartWithFlash(plainImage("1.05"));
           rig.simDrives[0]->clearLog();
         }},
    {.name = "SilentRunFlashesWithoutAWord",
     .options = {},
     .start = Start::Construct,
     .revisionF = "1.10",
     .terminated = true,
     .args = {"/S"}},
    {.name = "Mode2SilentRunFlashesEveryFittingDrive",
     .options = {.mode = '2'},
     .start = Start::Construct,
     .terminated = true,
     .args = {"/S"}},
    {.name = "Mode5SuccessMessageWithoutNotice",
     .options = {.mode = '5', .exitWhenDone = true, .showSuccess = true},
     .answers = {press("OK")},
     .dialogs = {"box:Information"},
     .revisionF = "1.10",
     .terminated = true},
    {.name = "Mode7ConfirmsLikeMode1",
     .options = {.mode = '7'},
     .answers = {press("cmdOK")},
     .dialogs = {"TUpdateCfm"},
     .revisionF = "1.10"},
    {.name = "Mode6SilentSuccessWithRestartOffer",
     .options = {.mode = '6', .offerRestart = true, .skipSameVersion = true},
     .start = Start::Construct,
     .answers = {UserAction::wait()},
     .dialogs = {"TReboot"},
     .revisionF = "1.10",
     .exitCode = 3010,
     .terminated = true,
     .args = {"/S"},
     .check = [](UpdateRig& rig) { EXPECT_TRUE(rig.fake.exitWindowsCalls().empty()); }},
    {.name = "MissingImageFileInASilentRunFlashesNothing",
     .options = {},
     .start = Start::Construct,
     .revisionD = "1.00",
     .revisionF = "1.10",
     .terminated = true,
     .args = {"/S", "missing.bin"},
     .check = [](UpdateRig& rig) { EXPECT_EQ(rig.writes(0), 0u); }},
};

class EndToEnd : public ::testing::TestWithParam<Row> {};

TEST_P(EndToEnd, Runs) {
  const Row& row = GetParam();
  UpdateRig rig;
  rig.setOptions(optionsOf(row.options));
  if (row.driveSetup) row.driveSetup(rig.drives[0], rig.drives[2]);
  for (const auto& a : row.answers) rig.tk.answer(a);
  TTarvoMain& w = rig.start(row.args);
  if (row.afterStart) row.afterStart(rig);
  switch (row.start) {
    case Start::EntryD: rig.updateEntry(0); break;
    case Start::EntryF: rig.updateEntry(2); break;
    case Start::Show:
      w.show();
      rig.settle();
      break;
    case Start::Construct: rig.settle(); break;
  }
  EXPECT_EQ(rig.seen(), row.dialogs);
  EXPECT_EQ(rig.simDrives[0]->revision(), row.revisionD);
  EXPECT_EQ(rig.simDrives[2]->revision(), row.revisionF);
  EXPECT_EQ(rig.simDrives[1]->revision(), "2.10");
  EXPECT_EQ(w.exitCode, row.exitCode);
  EXPECT_EQ(ui::application().terminated(), row.terminated);
  EXPECT_EQ(rig.tk.pendingAnswers(), 0u);
  if (row.check) row.check(rig);
}

INSTANTIATE_TEST_SUITE_P(Update, EndToEnd, ::testing::ValuesIn(kRows),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tarvo::test
