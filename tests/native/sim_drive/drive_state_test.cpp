// The drive's tray, disc, readiness and unit attention state machine.
#include <functional>
#include <string>

#include "drive_host.h"

namespace tarvo::sim::testing {
namespace {

enum class Step { Tur, Load, Eject, Wait, Insert, Lock, Stick, Reset };
struct Expect {
  Step step;
  double waitMs = 0;
  Sense sense = kGood;  // the command's sense (Tur, Load, Eject)
};

struct StateCase {
  std::string name;
  std::function<void(DriveConfig&)> setup;
  std::vector<Expect> steps;
  bool trayOpenAtEnd;
};

DriveConfig quickDrive() {
  DriveConfig c;
  c.becomingReadyMs = 1000;
  c.trayMoveMs = 500;
  return c;
}

class DriveStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(DriveStateTest, SensesFollowTheState) {
  ScopedVirtualClock clock;
  DriveConfig config = quickDrive();
  GetParam().setup(config);
  OpticalDrive drive(config);
  DriveHost host(drive);
  int i = 0;
  for (const Expect& e : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    switch (e.step) {
      case Step::Tur: EXPECT_EQ(host.tur(), e.sense); break;
      case Step::Load: EXPECT_EQ(senseOf(host.send({0x1B, 0, 0, 0, 0x03})), e.sense); break;
      case Step::Eject: EXPECT_EQ(senseOf(host.send({0x1B, 0, 0, 0, 0x02})), e.sense); break;
      case Step::Wait: clock->advanceMs(e.waitMs); break;
      case Step::Insert: drive.insertDisc(); break;
      case Step::Lock: drive.setLocked(true); break;
      case Step::Stick: drive.setTrayStuck(true); break;
      case Step::Reset: drive.busReset(); break;
    }
  }
  EXPECT_EQ(drive.trayOpen(), GetParam().trayOpenAtEnd);
}

const Sense kTrayOpen{2, 0x3A, 2}, kNoDisc{2, 0x3A, 1}, kBecoming{2, 4, 1};
const Sense kMediumChanged{6, 0x28, 0}, kResetUa{6, 0x29, 0}, kLockedEject{2, 0x53, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveStateTest,
    ::testing::Values(
        StateCase{"EmptyClosed", [](DriveConfig&) {}, {{Step::Tur, 0, kNoDisc}}, false},
        StateCase{"TrayOpen", [](DriveConfig& c) { c.trayOpen = true; }, {{Step::Tur, 0, kTrayOpen}}, true},
        StateCase{"DiscAtPowerOnSpinsUp",
                  [](DriveConfig& c) { c.discPresent = true; },
                  {{Step::Tur, 0, kBecoming}, {Step::Wait, 999}, {Step::Tur, 0, kBecoming}, {Step::Wait, 2},
                   {Step::Tur}},
                  false},
        StateCase{"PowerOnUnitAttentionOnce",
                  [](DriveConfig& c) { c.unitAttentionAtStart = true; },
                  {{Step::Tur, 0, kResetUa}, {Step::Tur, 0, kNoDisc}},
                  false},
        StateCase{"LoadWithDiscRaisesMediumChangeThenSpinsUp",
                  [](DriveConfig& c) { c.trayOpen = true; c.discPresent = true; },
                  {{Step::Tur, 0, kTrayOpen}, {Step::Load}, {Step::Tur, 0, kMediumChanged},
                   {Step::Tur, 0, kBecoming}, {Step::Wait, 1000}, {Step::Tur}},
                  false},
        StateCase{"EjectEmptiesTheDriveView",
                  [](DriveConfig& c) { c.discPresent = true; c.becomingReadyMs = 0; },
                  {{Step::Tur}, {Step::Eject}, {Step::Tur, 0, kTrayOpen}},
                  true},
        StateCase{"LockedDiscRefusesEjectAndStaysReady",
                  [](DriveConfig& c) { c.discPresent = true; c.becomingReadyMs = 0; },
                  {{Step::Lock}, {Step::Eject, 0, kLockedEject}, {Step::Tur}},
                  false},
        StateCase{"StuckTrayReportsGoodButStays",
                  [](DriveConfig& c) {},
                  {{Step::Stick}, {Step::Eject}, {Step::Tur, 0, kNoDisc}},
                  false},
        StateCase{"InsertIntoClosedDriveIsAMediumChange",
                  [](DriveConfig& c) {},
                  {{Step::Insert}, {Step::Tur, 0, kMediumChanged}, {Step::Tur, 0, kBecoming}},
                  false},
        StateCase{"BusResetUnitAttention",
                  [](DriveConfig& c) {},
                  {{Step::Reset}, {Step::Tur, 0, kResetUa}, {Step::Tur, 0, kNoDisc}},
                  false}),
    [](const auto& tc) { return tc.param.name; });

TEST(DriveState, UnitAttentionSparesInquiry) {
  ScopedVirtualClock clock;
  DriveConfig c = quickDrive();
  c.unitAttentionAtStart = true;
  OpticalDrive drive(c);
  DriveHost host(drive);
  EXPECT_EQ(host.send({0x12, 0, 0, 0, 96}, DataDirection::In, 96).status, ScsiReply::kGood);
  EXPECT_EQ(host.tur(), (Sense{6, 0x29, 0}));
}

TEST(DriveState, TrayMotionTakesItsTime) {
  ScopedVirtualClock clock;
  OpticalDrive drive(quickDrive());
  DriveHost host(drive);
  const double t0 = clock->seconds();
  host.send({0x1B, 0, 0, 0, 0x02});
  EXPECT_NEAR(clock->seconds() - t0, 0.5, 0.01);
}

TEST(DriveState, EventStatusReportsTrayAndMedia) {
  ScopedVirtualClock clock;
  DriveConfig c = quickDrive();
  c.discPresent = true;
  OpticalDrive drive(c);
  DriveHost host(drive);
  auto status = [&] {
    ScsiReply r = host.send({0x4A, 0x01, 0, 0, 0x10, 0, 0, 0, 0x08}, DataDirection::In, 8);
    EXPECT_EQ(r.status, ScsiReply::kGood);
    EXPECT_EQ(r.transferred, 8u);
    return host.data[5];
  };
  EXPECT_EQ(status(), 0x02);  // closed, disc present
  host.send({0x1B, 0, 0, 0, 0x02});
  EXPECT_EQ(status(), 0x03);  // open, disc present
  drive.removeDisc();
  EXPECT_EQ(status(), 0x01);
  // Asynchronous notification is not offered.
  EXPECT_EQ(senseOf(host.send({0x4A, 0x00, 0, 0, 0x10, 0, 0, 0, 0x08}, DataDirection::In, 8)),
            (Sense{5, 0x24, 0}));
}

TEST(DriveState, CloseSessionStopsBackgroundFormatAfterConfiguredAttempts) {
  ScopedVirtualClock clock;
  DriveConfig c = quickDrive();
  c.discPresent = true;
  c.becomingReadyMs = 0;
  c.backgroundFormat = 2;
  c.closeAttemptsToStop = 3;
  OpticalDrive drive(c);
  DriveHost host(drive);
  auto bgStatus = [&] {
    ScsiReply r = host.send({0x51, 0, 0, 0, 0, 0, 0, 0x01, 0x00}, DataDirection::In, 256);
    EXPECT_EQ(r.transferred, 34u);
    return host.data[7] & 3;
  };
  EXPECT_EQ(bgStatus(), 2);
  host.send({0x5B});
  host.send({0x5B});
  EXPECT_EQ(bgStatus(), 2);
  host.send({0x5B});
  EXPECT_EQ(bgStatus(), 1);  // started but no longer running
  drive.removeDisc();
  EXPECT_EQ(senseOf(host.send({0x51, 0, 0, 0, 0, 0, 0, 0x01, 0x00}, DataDirection::In, 256)),
            (Sense{2, 0x3A, 1}));
}

}  // namespace
}  // namespace tarvo::sim::testing

namespace tarvo::sim::testing {
namespace {

TEST(DriveState, ImmediateEjectReturnsAtOnceAndTheTrayOpensLater) {
  ScopedVirtualClock clock;
  DriveConfig c = quickDrive();
  OpticalDrive drive(c);
  DriveHost host(drive);
  const double t0 = clock->seconds();
  EXPECT_EQ(host.send({0x1B, 0x01, 0, 0, 0x02}).status, ScsiReply::kGood);
  EXPECT_LT(clock->seconds() - t0, 0.01);
  EXPECT_EQ(host.tur(), (Sense{2, 0x3A, 1}));  // still closed
  clock->advanceMs(500);
  EXPECT_EQ(host.tur(), (Sense{2, 0x3A, 2}));  // open now
  EXPECT_TRUE(drive.trayOpen());
}

}  // namespace
}  // namespace tarvo::sim::testing
