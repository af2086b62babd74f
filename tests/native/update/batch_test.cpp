// The batch's rules beyond single runs: the time-based progress, the
// completion held back until the last worker has started, one batch at a
// time, the window that cannot be closed meanwhile, the refusal of a build
// without release data, and the MTK and direct port branches.
#include <algorithm>

#include "fake_path_drivers.h"
#include "release/release_data.h"
#include "update/parser.h"
#include "update_fixture.h"

namespace tarvo::test {
namespace {

using ui::UserAction;

// A WRITE BUFFER that takes `ms` longer: the download runs that long.
void slowWrites(UpdateRig& rig, size_t drive, double ms) {
  sim::FaultRule r;
  r.opcode = 0x3B;
  r.action = sim::FaultAction::Delay;
  r.delayMs = ms;
  r.times = 1;
  rig.simDrives[drive]->addFault(r);
}

TEST(UpdateProgress, TimeBasedBarFillsIn36SecondsAndWaitsForTheEnd) {
  UpdateRig rig;
  rig.setOptions({{11, '1'}});
  TTarvoMain& w = rig.start();
  slowWrites(rig, 0, 50000);
  w.cboDrives.setItemIndex(0);
  w.cboDrivesChange();
  w.cmdUpdate.click();
  EXPECT_EQ(w.pbar.max(), 360);
  EXPECT_FALSE(w.cmdUpdate.enabled());
  EXPECT_FALSE(w.cmdClose.enabled());
  EXPECT_EQ(w.lblMsg.color(), ui::clMaroon);

  rig.pumpFor(18000);
  EXPECT_EQ(w.pbar.position(), 180);
  EXPECT_EQ(w.lblPercent.text(), "50 %");
  EXPECT_EQ(w.lblMsg.text(), "Programming " + std::string(18, '.'));

  rig.pumpFor(22000);  // 40 s: full, the worker still runs
  ASSERT_TRUE(w.batchRunning());
  EXPECT_EQ(w.pbar.position(), 360);
  EXPECT_EQ(w.lblPercent.text(), "100 %");
  EXPECT_EQ(w.lblMsg.text(), "Programming ..........");

  rig.settle();
  EXPECT_EQ(w.lblMsg.text(), "Done.");
  EXPECT_EQ(w.lblMsg.color(), ui::clNavy);
  EXPECT_FALSE(w.tmr.enabled());
  EXPECT_EQ(rig.simDrives[0]->revision(), kNewRevision);
}

// The first drive's worker ends while the second drive is still being
// prepared (its tray is closed and the disc spins up): the completion waits
// for the second worker, and runs once.
TEST(UpdateBatch, CompletionIsHeldBackUntilTheLastWorkerStarted) {
  UpdateRig rig;
  rig.setOptions({{5, '1'}, {8, '1'}, {9, '1'}, {11, '1'}, {14, '1'}});
  rig.drives[2].tune = [](sim::DriveConfig& c) { c.trayOpen = true; };
  rig.tk.answer(UserAction::press("OK"));
  TTarvoMain& w = rig.start();
  // Closing F's tray takes a minute: D's flash is long over by then.
  sim::FaultRule slowLoad;
  slowLoad.opcode = 0x1B;
  slowLoad.action = sim::FaultAction::Delay;
  slowLoad.delayMs = 60000;
  rig.simDrives[2]->addFault(slowLoad);
  w.show();
  rig.settle();
  EXPECT_EQ(rig.seen(), (std::vector<std::string>{"box:Information"}));
  EXPECT_EQ(rig.simDrives[0]->revision(), kNewRevision);
  EXPECT_EQ(rig.simDrives[2]->revision(), kNewRevision);
  EXPECT_TRUE(ui::application().terminated());
}

// Sixteen drives in one unattended batch: sixteen workers at once (the
// thread sanitizer build runs this too).
TEST(UpdateBatch, SixteenDrivesAtOnce) {
  UpdateRig rig;
  rig.setOptions({{8, '1'}, {9, '1'}, {11, '1'}});
  rig.drives.assign(16, SimDrive{"KORVANEX", "DVD RW DRIVE", "1.00", {}});
  TTarvoMain& w = rig.start();
  w.show();
  EXPECT_EQ(w.updateCount(), 16);
  EXPECT_EQ(w.runningCount(), 16);
  rig.settle();
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(rig.simDrives[i]->revision(), kNewRevision) << i;
  EXPECT_EQ(w.exitCode, 0);
  EXPECT_TRUE(ui::application().terminated());
}

TEST(UpdateBatch, NoSecondBatchAndNoCloseWhileOneRuns) {
  UpdateRig rig;
  rig.setOptions({{5, '1'}, {11, '1'}});
  rig.drives[0].tune = [](sim::DriveConfig& c) { c.discPresent = true; };
  TTarvoMain* window = nullptr;
  int hostsDuringWarning = 0;
  // While the remove-disc warning is up (a batch is being prepared), the user
  // tries the Update button and the window's close box.
  rig.tk.answer(UserAction::act([&](ui::Form& f) {
    hostsDuringWarning = rig.hostsMade;
    window->cmdUpdateClick();
    window->close();
    rig.simDrives[0]->removeDisc();
    f.pressEnter();
  }));
  TTarvoMain& w = rig.start();
  window = &w;
  rig.updateEntry(0);
  EXPECT_EQ(rig.hostsMade, hostsDuringWarning);  // no second slot device
  EXPECT_FALSE(ui::application().terminated());
  EXPECT_EQ(rig.seen(), (std::vector<std::string>{"TMessageForm"}));
  EXPECT_EQ(rig.simDrives[0]->revision(), kNewRevision);
  // After the batch the window closes again.
  w.cmdClose.click();
  EXPECT_TRUE(ui::application().terminated());
}

// A build with placeholder release data refuses a drive that is not the
// simulator's before any preparation or flash command, and says so.
TEST(UpdateBatch, PlaceholderBuildRefusesARealDriveAndSaysSo) {
  if (!release::isPlaceholder()) GTEST_SKIP() << "built with release data";
  UpdateRig rig;
  rig.setOptions({{5, '1'}, {11, '1'}});
  rig.realLookingHosts = true;
  rig.tk.answer(UserAction::press("OK"));
  TTarvoMain& w = rig.start();
  rig.simDrives[0]->clearLog();
  rig.updateEntry(0);
  const uint8_t kTestUnitReady = 0x00, kInquiry = 0x12, kRequestSense = 0x03, kLongRevision = 0xF3;
  for (const auto& c : rig.simDrives[0]->log()) {
    const uint8_t op = c.opcode();
    EXPECT_TRUE(op == kTestUnitReady || op == kInquiry || op == kRequestSense || op == kLongRevision)
        << "command " << int(op) << " reached the drive";
  }
  ASSERT_NE(rig.lastBox(), nullptr);
  EXPECT_EQ(rig.lastBox()->control("Message")->text,
            "Unable to flash firmware. Please contact with your vendor !\n"
            "Test build without release data: nothing was written to the drive.");
  EXPECT_EQ(w.exitCode, 0);
  EXPECT_TRUE(ui::application().terminated());
}

TEST(UpdateBatch, StartupTerminationBlocksEveryStarter) {
  UpdateRig rig;
  rig.setOptions({{8, '1'}, {11, '1'}});
  TTarvoMain& w = rig.start({"missing.bin"});  // a refused image file
  ASSERT_TRUE(w.terminationRequested());
  w.show();  // FormShow of an unattended run
  w.cmdUpdateClick();
  rig.settle();
  EXPECT_EQ(rig.writes(0), 0u);
  EXPECT_FALSE(w.batchRunning());
}

// A command that ended before its worker (the confirmation declined) leaves
// its slot's device object; the window's destruction releases it with the
// path objects.
TEST(UpdateBatch, DestroyReleasesPathObjectsAndLeftSlotDevices) {
  UpdateRig rig;
  rig.setOptions({{1, '1'}, {11, '1'}});
  rig.tk.answer(UserAction::press("Cancel"));
  TTarvoMain& w = rig.start();
  rig.updateEntry(0);
  EXPECT_EQ(rig.seen(), (std::vector<std::string>{"TUpdateCfm"}));
  ASSERT_NE(w.enumDevice(), nullptr);
  ASSERT_NE(w.batch().slotDevice(0), nullptr);
  w.FormDestroy();
  EXPECT_EQ(w.enumDevice(), nullptr);
  EXPECT_EQ(w.batch().slotDevice(0), nullptr);
}

// The MTK path: one drive per batch, the first fitting one; the callbacks
// reach the window through the window thread.
TEST(UpdateOtherPaths, MtkUnattendedTakesOnlyTheFirstFittingDrive) {
  UpdateRig rig;
  rig.setOptions({{8, '1'}, {11, '1'}, {12, '1'}});
  FakeMtkDriver* mtk = nullptr;
  rig.mtkDriverFactory = [&mtk] {
    auto d = std::make_unique<FakeMtkDriver>();
    d->slots[1] = pathRecord("KORVANEX", "DVD RW DRIVE", "1.00");
    d->slots[1].target = 1;
    d->slots[2] = pathRecord("KORVANEX", "DVD RW DRIVE", "1.00");
    d->slots[2].hostAdapter = 1;
    mtk = d.get();
    return d;
  };
  TTarvoMain& w = rig.start();
  ASSERT_NE(mtk, nullptr);
  w.show();
  EXPECT_EQ(w.pbar.max(), 100);
  rig.settle();
  ASSERT_FALSE(mtk->calls.empty());
  EXPECT_EQ(std::count(mtk->calls.begin(), mtk->calls.end(), "RunFlash(1)"), 1);
  EXPECT_EQ(std::count(mtk->calls.begin(), mtk->calls.end(), "RunFlash(2)"), 0);
  EXPECT_EQ(mtk->calls.back(), "ScanDrives");
  EXPECT_EQ(mtk->prepared.length, kImageSize);
  EXPECT_TRUE(mtk->prepared.writeOperation);
  EXPECT_FALSE(w.tmr.enabled());
  EXPECT_EQ(rig.hostsMade, 0);  // no ATAPI object on this path
}

TEST(UpdateOtherPaths, MtkFailureCodeKeepsTheModeSixExitCode) {
  UpdateRig rig;
  rig.setOptions({{1, '6'}, {8, '1'}, {11, '1'}, {12, '1'}});
  rig.mtkDriverFactory = [] {
    auto d = std::make_unique<FakeMtkDriver>();
    d->slots[0] = pathRecord("KORVANEX", "DVD RW DRIVE", "1.00");
    d->outcome = 13;
    return d;
  };
  rig.tk.answer(UserAction::wait());
  TTarvoMain& w = rig.start();
  w.show();
  rig.settle();
  EXPECT_EQ(rig.seen(), (std::vector<std::string>{"box:Error"}));
  EXPECT_EQ(w.exitCode, 259);
  EXPECT_TRUE(ui::application().terminated());
}

TEST(UpdateOtherPaths, DirectPortSingleDriveShowsItsProgressAndRescans) {
  UpdateRig rig;
  rig.setOptions({{11, '1'}, {21, '1'}});
  FakeSerialDriver* port = nullptr;
  rig.serialDriverFactory = [&port] {
    auto d = std::make_unique<FakeSerialDriver>();
    d->drives = {pathRecord("OTHERCO", "CD-ROM 52X", "2.10"), pathRecord("KORVANEX", "DVD RW DRIVE", "1.00")};
    d->hold = true;
    port = d.get();
    return d;
  };
  TTarvoMain& w = rig.start();
  ASSERT_NE(port, nullptr);
  w.cboDrives.setItemIndex(1);
  w.cboDrivesChange();
  w.cmdUpdate.click();
  EXPECT_EQ(w.pbar.max(), 100);
  rig.pumpFor(100);
  EXPECT_EQ(w.pbar.position(), 75);
  EXPECT_EQ(w.lblPercent.text(), "75 %");
  EXPECT_EQ(w.lblMsg.text(), "Programming sector 3");
  port->release();
  rig.settle();
  // Startup's selection, the user's, the Update command's; the flash; the
  // rescan after it.
  EXPECT_EQ(port->calls, (std::vector<std::string>{"SelectDrive(1)", "SelectDrive(1)", "SelectDrive(1)",
                                                   "FlashSelectedDrive(true)", "ScanDrives(false)"}));
  EXPECT_EQ(port->imageSize, int32_t(kImageSize));
  // The direct port path gets the image as stored (it is not descrambled).
  EXPECT_TRUE(std::equal(port->firstBytes.begin(), port->firstBytes.end(), rig.writer().imageArea().begin()));
  EXPECT_EQ(w.lblMsg.text(), "Done.");
  EXPECT_FALSE(ui::application().terminated());
}

}  // namespace
}  // namespace tarvo::test
