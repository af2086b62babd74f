// Update runs from the Update command (or the window's unattended start, or a
// silent start) to the exit code, over simulated drives on the virtual clock:
// which dialogs the user saw, what reached the drives, the revisions they
// report afterwards, and how the program ends.
//
// The rig's drives: D: KORVANEX DVD RW DRIVE 1.00 (the package fits it, an
// update), E: OTHERCO CD-ROM (not fitting), F: KORVANEX 1.10 (already at the
// package's revision). The list shows them in that order (entries 0, 1, 2).
#include <functional>

#include "update/parser.h"
#include "update_fixture.h"

namespace tarvo::test {
namespace {

using ui::UserAction;

enum class Start { EntryD, EntryF, Show, Construct };

struct Row {
  const char* name;
  Options options;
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

// Options by number: 1 mode, 4 ask before downgrade, 5 check disc and tray,
// 7 offer restart, 8 unattended, 9 exit when done, 11 image count, 14 show
// success, 15 restart dialog, 17 ask before same version, 18 skip same
// version, 19 verify.
const Row kRows[] = {
    {"Mode0UpdatesTheSelectedDriveAndStaysOpen", {{11, '1'}}, Start::EntryD, {}, {}, kNewRevision, "1.10", 0, false,
     {}, {},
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
    {"SuccessMessageThenExit", {{9, '1'}, {11, '1'}, {14, '1'}}, Start::EntryD, {press("OK")},
     {"box:Information"}, kNewRevision, "1.10", 0, true, {}, {},
     [](UpdateRig& rig) {
       EXPECT_EQ(rig.lastBox()->control("Message")->text, "Firmware has been updated successfully !");
     }},
    {"SameVersionAskedAndDeclinedEndsTheProgram", {{11, '1'}, {17, '1'}}, Start::EntryF, {press("No")}, {"TShowMsg"},
     "1.00", "1.10", 0, true, {}, {},
     [](UpdateRig& rig) { EXPECT_EQ(rig.writes(2), 0u); }},
    {"SameVersionAskedAndAccepted", {{11, '1'}, {17, '1'}}, Start::EntryF, {press("Yes")}, {"TShowMsg"}, "1.00",
     "1.10", 0, false, {}, {},
     [](UpdateRig& rig) { EXPECT_GT(rig.writes(2), 0u); }},
    {"ShowMsgClosedIsNoConsent", {{11, '1'}, {17, '1'}}, Start::EntryF, {UserAction::close()}, {"TShowMsg"}, "1.00",
     "1.10", 0, true, {}, {},
     [](UpdateRig& rig) { EXPECT_EQ(rig.writes(2), 0u); }},
    {"Mode1SameVersionShowsMostUpdateAndEnds", {{1, '1'}, {11, '1'}, {17, '1'}}, Start::EntryF, {press("OK")},
     {"TMostUpdate"}, "1.00", "1.10", 0, true},
    {"Mode3WarningCancelledKeepsTheWindow", {{1, '3'}, {11, '1'}}, Start::EntryD, {press("Cancel")},
     {"TfrmWarning"}, "1.00", "1.10", 0, false, {}, {},
     [](UpdateRig& rig) {
       EXPECT_EQ(rig.writes(0), 0u);
       EXPECT_FALSE(rig.main->batchRunning());
       EXPECT_TRUE(rig.main->cmdUpdate.enabled());
     }},
    {"Mode3WarningAcceptedUpdates", {{1, '3'}, {11, '1'}}, Start::EntryD, {press("cmdOK")}, {"TfrmWarning"},
     kNewRevision, "1.10"},
    {"Mode1ConfirmsThenEjectsTheDiscAndFlashesWithTheTrayOpen", {{1, '1'}, {5, '1'}, {11, '1'}}, Start::EntryD,
     {press("cmdOK"), press("OK")}, {"TUpdateCfm", "TEjectDisc"}, kNewRevision, "1.10", 0, false,
     [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; }, {},
     [](UpdateRig& rig) {
       const auto cfm = rig.dialogs()[0];
       EXPECT_EQ(cfm.control("lblOldFW")->text, "1.00");
       EXPECT_EQ(cfm.control("lblNewFW")->text, kNewRevision);
     }},
    {"Mode1EjectCancelledFlashesWithTheDiscInside", {{1, '1'}, {5, '1'}, {11, '1'}}, Start::EntryD,
     {press("cmdOK"), press("Cancel")}, {"TUpdateCfm", "TEjectDisc"}, kNewRevision, "1.10", 0, false,
     [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; }, {},
     [](UpdateRig& rig) { EXPECT_TRUE(rig.simDrives[0]->discPresent()); }},
    {"Mode1ConfirmationDeclinedEndsWithoutFlash", {{1, '1'}, {11, '1'}}, Start::EntryD, {press("Cancel")},
     {"TUpdateCfm"}, "1.00", "1.10", 0, true},
    {"Mode0DiscIsEjectedAndTheUserRemovesIt", {{5, '1'}, {11, '1'}}, Start::EntryD, {}, {"TMessageForm"},
     kNewRevision, "1.10", 0, false,
     [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; }, {},
     [](UpdateRig& rig) {
       const auto warning = rig.dialogs()[0];
       EXPECT_EQ(warning.control("Message")->text, "Please remove the disc.");
       EXPECT_FALSE(rig.simDrives[0]->discPresent());
     },
     [](UpdateRig& rig) {
       rig.tk.answer(UserAction::act([&rig](ui::Form& f) {
         rig.simDrives[0]->removeDisc();  // the tray is out: the user takes the disc
         f.pressEnter();
       }));
     }},
    {"Mode0LockedDiscIsWarnedAboutUntilRemovedByHand", {{5, '1'}, {11, '1'}}, Start::EntryD, {},
     {"TMessageForm", "TMessageForm"}, kNewRevision, "1.10", 0, false,
     [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; }, {},
     [](UpdateRig& rig) {
       for (const auto& warning : rig.dialogs())
         EXPECT_EQ(warning.control("Message")->text.rfind("Disc detected in drive. Unable to eject the disc", 0), 0u);
     },
     [](UpdateRig& rig) {
       rig.simDrives[0]->setLocked(true);
       rig.tk.answer(UserAction::enter());  // the first time the user does nothing
       rig.tk.answer(UserAction::act([&rig](ui::Form& f) {
         rig.simDrives[0]->setLocked(false);
         rig.simDrives[0]->removeDisc();  // by hand
         f.pressEnter();
       }));
     }},
    {"NobodyToRemoveTheDiscEndsTheCommandWithoutFlash", {{5, '1'}, {11, '1'}}, Start::EntryD, {}, {"TMessageForm"},
     "1.00", "1.10", 0, false,
     [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.discPresent = true; }; }, {},
     [](UpdateRig& rig) {
       EXPECT_EQ(rig.writes(0), 0u);
       EXPECT_FALSE(rig.simDrives[0]->trayOpen());  // left closed, as found
       EXPECT_FALSE(rig.main->batchRunning());
     },
     [](UpdateRig& rig) {
       rig.tk.setUserPresent(false);
       rig.tk.answer(UserAction::enter());
     }},
    {"Mode0EmptyOpenTrayIsClosedWithoutWarning", {{5, '1'}, {11, '1'}}, Start::EntryD, {}, {}, kNewRevision, "1.10",
     0, false, [](SimDrive& d, SimDrive&) { d.tune = [](sim::DriveConfig& c) { c.trayOpen = true; }; }, {},
     [](UpdateRig& rig) {
       // START STOP UNIT with LoEj: loads (Start set), never an eject.
       int loads = 0, ejects = 0;
       for (const auto& c : rig.simDrives[0]->log())
         if (c.opcode() == 0x1B && (c.cdb[4] & 0x02)) ++((c.cdb[4] & 0x01) ? loads : ejects);
       EXPECT_GE(loads, 1);
       EXPECT_EQ(ejects, 0);
       EXPECT_FALSE(rig.simDrives[0]->trayOpen());
     }},
    {"BackgroundFormatStoppedWithFiveCommands", {{11, '1'}}, Start::EntryD, {}, {}, kNewRevision, "1.10", 0, false,
     [](SimDrive& d, SimDrive&) {
       d.tune = [](sim::DriveConfig& c) {
         c.discPresent = true;
         c.backgroundFormat = 2;
         c.closeAttemptsToStop = 5;
       };
     },
     {}, [](UpdateRig& rig) { EXPECT_EQ(rig.count(0, 0x5B), 5u); }},
    {"BackgroundFormatStopsAfterElevenCommands", {{11, '1'}}, Start::EntryD, {}, {}, kNewRevision, "1.10", 0, false,
     [](SimDrive& d, SimDrive&) {
       d.tune = [](sim::DriveConfig& c) {
         c.discPresent = true;
         c.backgroundFormat = 2;
         c.closeAttemptsToStop = 50;
       };
     },
     {}, [](UpdateRig& rig) { EXPECT_EQ(rig.count(0, 0x5B), 11u); }},
    {"UnattendedSkipsTheCurrentDriveWithSkipSameVersion", {{8, '1'}, {11, '1'}, {18, '1'}}, Start::Show, {}, {},
     kNewRevision, "1.10", 0, false, {}, {},
     [](UpdateRig& rig) {
       EXPECT_EQ(rig.writes(2), 0u);
       EXPECT_GT(rig.writes(0), 0u);
     }},
    {"UnattendedUpdatesEveryFittingDrive", {{8, '1'}, {9, '1'}, {11, '1'}}, Start::Show, {}, {}, kNewRevision,
     "1.10", 0, true, {}, {},
     [](UpdateRig& rig) {
       EXPECT_GT(rig.writes(0), 0u);
       EXPECT_GT(rig.writes(2), 0u);
       EXPECT_EQ(rig.writes(1), 0u);
     }},
    {"Mode4LatestDriveQuestionClosesItselfAndTheDriveIsSkipped", {{1, '4'}, {8, '1'}, {11, '1'}, {17, '1'}},
     Start::Show, {UserAction::wait()}, {"TShowMsg"}, kNewRevision, "1.10", 0, false, {}, {},
     [](UpdateRig& rig) {
       const auto q = rig.dialogs()[0];
       EXPECT_DOUBLE_EQ(q.closedAtMs - q.shownAtMs, 2000);
       EXPECT_EQ(rig.writes(2), 0u);
       EXPECT_GT(rig.writes(0), 0u);
     }},
    {"Mode6RestartOfferedGives3010WithoutRestart", {{1, '6'}, {7, '1'}, {8, '1'}, {11, '1'}, {18, '1'}}, Start::Show,
     {UserAction::wait()}, {"TReboot"}, kNewRevision, "1.10", 3010, true, {}, {},
     [](UpdateRig& rig) {
       EXPECT_DOUBLE_EQ(rig.dialogs()[0].closedAtMs - rig.dialogs()[0].shownAtMs, 2000);
       EXPECT_TRUE(rig.fake.exitWindowsCalls().empty());
     }},
    {"Mode4RestartDialogClosesItselfAndRestarts", {{1, '4'}, {7, '1'}, {8, '1'}, {11, '1'}, {15, '1'}, {18, '1'}},
     Start::Show, {UserAction::wait()}, {"TReboot"}, kNewRevision, "1.10", 0, true, {}, {},
     [](UpdateRig& rig) { EXPECT_EQ(rig.fake.exitWindowsCalls().size(), 1u); }},
    {"Mode4JapaneseRestartDialogClosesItselfToo",
     {{1, '4'}, {2, '2'}, {7, '1'}, {8, '1'}, {11, '1'}, {15, '1'}, {18, '1'}}, Start::Show, {UserAction::wait()},
     {"TReboot"}, kNewRevision, "1.10", 0, true, {}, {},
     [](UpdateRig& rig) {
       EXPECT_EQ(rig.dialogs()[0].caption, "再起動警告");
       EXPECT_DOUBLE_EQ(rig.dialogs()[0].closedAtMs - rig.dialogs()[0].shownAtMs, 2000);
     }},
    {"Mode0RestartWithoutDialogRestartsAtOnce", {{7, '1'}, {11, '1'}}, Start::EntryD, {}, {}, kNewRevision, "1.10",
     0, true, {}, {},
     [](UpdateRig& rig) { EXPECT_EQ(rig.fake.exitWindowsCalls().size(), 1u); }},
    {"Mode1RestartOfferedShowsRebootOlba", {{1, '1'}, {7, '1'}, {11, '1'}}, Start::EntryD,
     {press("cmdOK"), press("Cancel")}, {"TUpdateCfm", "TRebootOLBA"}, kNewRevision, "1.10", 0, true},
    {"Mode3RestartDialogIsFrmRestart", {{1, '3'}, {7, '1'}, {11, '1'}, {14, '1'}, {15, '1'}}, Start::EntryD,
     {press("cmdOK"), press("OK"), UserAction::close()}, {"TfrmWarning", "box:Information", "TfrmRestart"},
     kNewRevision, "1.10", 0, true},
    {"DownloadFailureShowsOneErrorAndEnds", {{11, '1'}}, Start::EntryD, {press("OK")}, {"box:Error"}, "1.00", "1.10",
     0, true, {}, {},
     [](UpdateRig& rig) {
       EXPECT_EQ(rig.lastBox()->control("Message")->text,
                 "Unable to flash firmware. Please contact with your vendor !");
     },
     [](UpdateRig& rig) { failWrites(rig, 0); }},
    {"Mode6FailureKeeps259", {{1, '6'}, {8, '1'}, {11, '1'}, {18, '1'}}, Start::Show, {UserAction::wait()},
     {"box:Error"}, "1.00", "1.10", 259, true, {}, {}, {}, [](UpdateRig& rig) { failWrites(rig, 0); }},
    {"OneOfTwoFailingGivesOneFailure", {{8, '1'}, {11, '1'}}, Start::Show, {press("OK")}, {"box:Error"}, "1.00",
     kNewRevision, 0, true, {}, {}, {}, [](UpdateRig& rig) { failWrites(rig, 0); }},
    {"VerifyDifferenceFails", {{11, '1'}, {19, '1'}}, Start::EntryD, {press("OK")}, {"box:Error"}, kNewRevision,
     "1.10", 0, true, {}, {}, {},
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
    {"DriveVanishesMidFlash", {{11, '1'}}, Start::EntryD, {press("OK")}, {"box:Error"}, "1.00", "1.10", 0, true, {},
     {}, {},
     [](UpdateRig& rig) {
       sim::FaultRule r;
       r.opcode = 0x3B;
       r.skip = 2;
       r.times = 0;
       r.action = sim::FaultAction::NoResponse;
       rig.simDrives[0]->addFault(r);
     }},
    {"DriveChangedSinceTheListIsNotFlashed", {{11, '1'}}, Start::EntryD, {press("OK")}, {"box:Error"}, "1.05", "1.10",
     0, true, {}, {},
     [](UpdateRig& rig) { EXPECT_EQ(rig.writes(0), 0u); },
     [](UpdateRig& rig) {
       // Another drive answers at D's address now (its firmware changed
       // behind the program's back).
       rig.simDrives[0]->restartWithFlash(plainImage("1.05"));
       rig.simDrives[0]->clearLog();
     }},
    {"SilentRunFlashesWithoutAWord", {{11, '1'}}, Start::Construct, {}, {}, kNewRevision, "1.10", 0, true, {},
     {"/S"}},
    {"Mode2SilentRunFlashesEveryFittingDrive", {{1, '2'}, {11, '1'}}, Start::Construct, {}, {}, kNewRevision,
     kNewRevision, 0, true, {}, {"/S"}},
    {"Mode5SuccessMessageWithoutNotice", {{1, '5'}, {9, '1'}, {11, '1'}, {14, '1'}}, Start::EntryD, {press("OK")},
     {"box:Information"}, kNewRevision, "1.10", 0, true},
    {"Mode7ConfirmsLikeMode1", {{1, '7'}, {11, '1'}}, Start::EntryD, {press("cmdOK")}, {"TUpdateCfm"},
     kNewRevision, "1.10", 0, false},
    {"Mode6SilentSuccessWithRestartOffer", {{1, '6'}, {7, '1'}, {11, '1'}, {18, '1'}}, Start::Construct,
     {UserAction::wait()}, {"TReboot"}, kNewRevision, "1.10", 3010, true, {}, {"/S"},
     [](UpdateRig& rig) { EXPECT_TRUE(rig.fake.exitWindowsCalls().empty()); }},
    {"MissingImageFileInASilentRunFlashesNothing", {{11, '1'}}, Start::Construct, {}, {}, "1.00", "1.10", 0, true, {},
     {"/S", "missing.bin"},
     [](UpdateRig& rig) { EXPECT_EQ(rig.writes(0), 0u); }},
};

class EndToEnd : public ::testing::TestWithParam<Row> {};

TEST_P(EndToEnd, Runs) {
  const Row& row = GetParam();
  UpdateRig rig;
  rig.setOptions(row.options);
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
