// What the command log tells about time: when each command returned, which
// thread sent it, and when a drive that answers "becoming ready" will be
// ready. A benchmark builds its critical-path bound from these.
#include <thread>

#include "drive_host.h"
#include "os/clock.h"

namespace tarvo::sim::testing {
namespace {

constexpr double kTick = 1e-9;

DriveConfig timedDrive() {
  DriveConfig c;
  c.flashId.reset();  // no profile needed before a commit
  c.commandMs = 0.25;
  c.trayMoveMs = 700;
  c.becomingReadyMs = 1500;
  c.restartMs = 4000;
  return c;
}

TEST(DriveBusyLog, EachCommandLastsItsCommandTimePlusTheTrayMotion) {
  ScopedVirtualClock clock;
  OpticalDrive drive(timedDrive());
  DriveHost host(drive);
  const double t0 = clock->seconds();
  clock->advanceMs(10);
  host.tur();                                  // no disc: answered at once
  host.send({0x1B, 0, 0, 0, 0x02});            // eject, waits for the tray
  host.send({0x1B, 0x01, 0, 0, 0x03});         // load, immediate: returns at once
  ASSERT_EQ(drive.log().size(), 3u);
  const double command = 0.25e-3;
  EXPECT_NEAR(drive.log()[0].atSeconds, t0 + 0.010, kTick);
  EXPECT_NEAR(drive.log()[0].endSeconds - drive.log()[0].atSeconds, command, kTick);
  EXPECT_NEAR(drive.log()[1].endSeconds - drive.log()[1].atSeconds, command + 0.7, kTick);
  EXPECT_NEAR(drive.log()[2].endSeconds - drive.log()[2].atSeconds, command, kTick);
  for (const CommandRecord& r : drive.log()) {
    EXPECT_LT(r.readySeconds, 0) << "command " << r.number;
    EXPECT_EQ(r.thread, std::this_thread::get_id());
  }
}

// "Becoming ready" from the drive's own state carries the moment it ends;
// the same sense injected as a fault, or any other answer, carries none.
TEST(DriveBusyLog, BecomingReadyCarriesWhenTheDriveWillBeReady) {
  ScopedVirtualClock clock;
  DriveConfig config = timedDrive();
  config.discPresent = true;  // spinning up from power-on for 1.5 s
  const double t0 = clock->seconds();
  OpticalDrive drive(config);
  DriveHost host(drive);
  EXPECT_EQ(host.tur(), (Sense{2, 4, 1}));
  EXPECT_NEAR(drive.log().back().readySeconds, t0 + 1.5, kTick);

  clock->advanceMs(1500);
  EXPECT_EQ(host.tur(), kGood);
  EXPECT_LT(drive.log().back().readySeconds, 0);

  // A commit restarts the drive: becoming ready until the restart is over,
  // then the unit attention, then the spin-up of the disc inside.
  for (size_t i = 0; i < 4096; ++i) host.data[i] = uint8_t(i);
  ASSERT_EQ(host.writeBuffer(0, 4096, 0x00).status, ScsiReply::kGood);
  ASSERT_EQ(host.writeBuffer(0, 0, 0x80).status, ScsiReply::kGood);
  const double committed = drive.log().back().endSeconds;
  EXPECT_EQ(host.tur(), (Sense{2, 4, 1}));
  EXPECT_NEAR(drive.log().back().readySeconds, committed + 4.0, kTick);
  clock->advanceMs(4000);
  EXPECT_EQ(host.tur().key, 6);
  EXPECT_LT(drive.log().back().readySeconds, 0);
  EXPECT_EQ(host.tur(), (Sense{2, 4, 1}));
  EXPECT_NEAR(drive.log().back().readySeconds, committed + 4.0 + 1.5, 1e-6);

  FaultRule rule;
  rule.opcode = 0x00;
  rule.key = 0x02, rule.asc = 0x04, rule.ascq = 0x01;
  drive.addFault(rule);
  clock->advanceMs(2000);
  EXPECT_EQ(host.tur(), (Sense{2, 4, 1}));
  EXPECT_LT(drive.log().back().readySeconds, 0);
}

TEST(DriveBusyLog, RecordsTheSendingThread) {
  ScopedVirtualClock clock;
  OpticalDrive drive(timedDrive());
  std::thread::id sender;
  {
    ClockThread worker([&] {
      sender = std::this_thread::get_id();
      DriveHost(drive).tur();
    });
    worker.join();
  }
  DriveHost(drive).tur();
  ASSERT_EQ(drive.log().size(), 2u);
  EXPECT_EQ(drive.log()[0].thread, sender);
  EXPECT_NE(drive.log()[0].thread, std::this_thread::get_id());
  EXPECT_EQ(drive.log()[1].thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace tarvo::sim::testing
