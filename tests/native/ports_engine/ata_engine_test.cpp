// The ATA register engine against simulated ATA channels: reset and
// signature, the PACKET protocol's outcomes, identification.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "os/message_pump.h"
#include "ports/ata_engine.h"

namespace tarvo::test {
namespace {

constexpr uint16_t kBase = 0x1F0, kControl = 0x3F6;

class Engine : public PortsOnSim {
 protected:
  sim::AtaChannel& channel(sim::AtaChannelConfig config = {}) { return sys.addAtaChannel(kBase, kControl, config); }
};

// --- reset and signature ---

struct ResetCase {
  std::string name;
  enum Kind { Atapi, Disk, Empty } kind;
  uint8_t emptyValue;
  double resetMs;
  bool found;
  double seconds;  // how long the check takes (the 100 ms pause included)
};

class Reset : public Engine, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(Reset, SignatureDecidesWithinTheTimeOut) {
  const ResetCase& c = GetParam();
  sim::AtaChannelConfig config;
  config.emptyValue = c.emptyValue;
  config.resetMs = c.resetMs;
  sim::AtaChannel& ch = channel(config);
  if (c.kind == ResetCase::Atapi) drive(ch, 0);
  if (c.kind == ResetCase::Disk) sys.addAtaDisk(ch, 0);
  ataEngine().timeout = 5.0f;
  const double start = now();
  EXPECT_EQ(ResetAndCheck(kBase, ata::kDevice0), c.found);
  EXPECT_NEAR(now() - start, c.seconds, 0.003);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Reset,
    ::testing::Values(ResetCase{"AtapiDrive", ResetCase::Atapi, 0x00, 2.0, true, 0.102},
                      ResetCase{"AtapiStillBusyAfterThePause", ResetCase::Atapi, 0x00, 400.0, true, 0.400},
                      ResetCase{"HardDisk", ResetCase::Disk, 0x00, 2.0, false, 0.100},
                      ResetCase{"EmptyReadingZero", ResetCase::Empty, 0x00, 2.0, false, 0.100},
                      ResetCase{"EmptyFloatingBus", ResetCase::Empty, 0xFF, 2.0, false, 0.100},
                      ResetCase{"EmptyReading7F", ResetCase::Empty, 0x7F, 2.0, false, 0.100},
                      ResetCase{"BusyPastTheTimeOut", ResetCase::Atapi, 0x00, 9000.0, false, 5.100}),
    [](const auto& row) { return row.param.name; });

// --- the PACKET protocol ---

struct PacketCase {
  std::string name;
  std::function<void(sim::OpticalDrive&, sim::AtaChannel&)> setup;
  PacketBlock command;
  uint32_t capacity;
  uint16_t limit;
  PacketDirection direction;
  bool completed;
  PacketOutcome outcome;
  uint32_t transferred;
  bool timedOut;
  uint8_t key, asc, ascq;
};

sim::FaultRule senseFault(int opcode, uint8_t key, uint8_t asc, uint8_t ascq) {
  sim::FaultRule r;
  r.opcode = opcode;
  r.action = sim::FaultAction::Sense;
  r.key = key, r.asc = asc, r.ascq = ascq;
  return r;
}
sim::FaultRule silence(int opcode) {
  sim::FaultRule r;
  r.opcode = opcode;
  r.action = sim::FaultAction::NoResponse;  // BSY until a reset
  return r;
}

class Packet : public Engine, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(Packet, Outcome) {
  const PacketCase& c = GetParam();
  sim::AtaChannel& ch = channel();
  sim::OpticalDrive& d = drive(ch, 0);
  if (c.setup) c.setup(d, ch);
  ataEngine().timeout = 1.0f;
  // Guard bytes after the capacity show any write beyond it.
  std::vector<uint8_t> buffer(c.capacity + 16, 0xEE);
  PacketResult r;
  r.senseKey = 0x77;  // cleared by the command
  EXPECT_EQ(PacketCommand(kBase, ata::kDevice0, c.command, r, c.capacity, buffer.data(), c.limit, c.direction),
            c.completed);
  EXPECT_EQ(r.outcome, c.outcome);
  EXPECT_EQ(r.transferred, c.transferred);
  EXPECT_EQ(r.timedOut, c.timedOut);
  EXPECT_EQ(r.command, c.command);
  if (c.outcome == PacketOutcome::SenseRead) {
    EXPECT_EQ(r.senseKey, c.key);
    EXPECT_EQ(r.asc, c.asc);
    EXPECT_EQ(r.ascq, c.ascq);
  } else {
    EXPECT_EQ(r.senseKey, 0);
  }
  if (c.timedOut) {
    EXPECT_GT(r.elapsed, 1.0);
    EXPECT_LT(r.elapsed, 1.0 + 0.0015);  // polled once per millisecond once it waits
  }
  for (size_t i = c.transferred; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << "byte " << i;
  if (c.direction == PacketDirection::DataIn && c.transferred >= 36) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()) + 8, 8), "KORVANEX");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Packet,
    ::testing::Values(
        PacketCase{"Completed", {}, kInquiryBlock, 96, 96, PacketDirection::DataIn, true, PacketOutcome::Completed, 96,
                   false, 0, 0, 0},
        PacketCase{"CompletedInPiecesOfTheByteCountLimit", {}, kInquiryBlock, 96, 16, PacketDirection::DataIn, true,
                   PacketOutcome::Completed, 96, false, 0, 0, 0},
        PacketCase{"WordsBeyondTheCapacityDropped", {}, kInquiryBlock, 36, 96, PacketDirection::DataIn, true,
                   PacketOutcome::Completed, 36, false, 0, 0, 0},
        PacketCase{"OddCapacityKeepsTheLowByte", {}, kInquiryBlock, 37, 96, PacketDirection::DataIn, true,
                   PacketOutcome::Completed, 37, false, 0, 0, 0},
        PacketCase{"DataOfACommandWithoutDataPhaseDropped", {}, kInquiryBlock, 96, 96, PacketDirection::NoData, true,
                   PacketOutcome::Completed, 0, false, 0, 0, 0},
        PacketCase{"SenseReadNoDisc", {}, kTestUnitReadyBlock, 0, 0, PacketDirection::NoData, false,
                   PacketOutcome::SenseRead, 0, false, 0x02, 0x3A, 0x01},
        PacketCase{"SenseReadAfterARefusedInquiry",
                   [](sim::OpticalDrive& d, sim::AtaChannel&) { d.addFault(senseFault(0x12, 0x05, 0x24, 0x00)); },
                   kInquiryBlock, 96, 96, PacketDirection::DataIn, false, PacketOutcome::SenseRead, 0, false, 0x05,
                   0x24, 0x00},
        PacketCase{"ErrorWhoseSenseFailsToo",
                   [](sim::OpticalDrive& d, sim::AtaChannel&) {
                     sim::FaultRule all = senseFault(-1, 0x04, 0x44, 0x00);
                     all.times = 0;
                     d.addFault(all);
                   },
                   kInquiryBlock, 96, 96, PacketDirection::DataIn, false, PacketOutcome::Failed, 0, false, 0, 0, 0},
        PacketCase{"TimedOutWithoutAnswer", [](sim::OpticalDrive& d, sim::AtaChannel&) { d.addFault(silence(0x12)); },
                   kInquiryBlock, 96, 96, PacketDirection::DataIn, false, PacketOutcome::Failed, 0, true, 0, 0, 0},
        PacketCase{"TimedOutWaitingForAnIdleDevice",
                   [](sim::OpticalDrive&, sim::AtaChannel& ch) {
                     ch.addFault(sim::RegisterFault{7, true, 0, 0, 0x80});
                   },
                   kInquiryBlock, 96, 96, PacketDirection::DataIn, false, PacketOutcome::Failed, 0, true, 0, 0, 0},
        // A device that asks for data with a byte count of 0 moves nothing:
        // the data phase ends in the command's time-out instead of going on.
        PacketCase{"DrqWithoutByteCountRunsIntoTheTimeOut",
                   [](sim::OpticalDrive&, sim::AtaChannel& ch) {
                     ch.addFault(sim::RegisterFault{4, true, 0, 0, 0x00});
                     ch.addFault(sim::RegisterFault{5, true, 0, 0, 0x00});
                   },
                   kInquiryBlock, 96, 96, PacketDirection::DataIn, false, PacketOutcome::Failed, 0, true, 0, 0, 0},
        // BSY beside DRQ after PACKET: the packet is not sent while BSY shows.
        PacketCase{"DrqWithBusyIsNoPacketRequest",
                   [](sim::OpticalDrive&, sim::AtaChannel& ch) {
                     ch.addFault(sim::RegisterFault{7, true, 1, 0, 0x88});
                   },
                   kInquiryBlock, 96, 96, PacketDirection::DataIn, false, PacketOutcome::Failed, 0, true, 0, 0, 0}),
    [](const auto& row) { return row.param.name; });

TEST_F(Engine, ErrorReadsTheSenseOnceAndNeverAgain) {
  sim::AtaChannel& ch = channel();
  sim::OpticalDrive& d = drive(ch, 0);
  sim::FaultRule all = senseFault(-1, 0x04, 0x44, 0x00);
  all.times = 0;
  d.addFault(all);
  PacketResult r;
  uint8_t buffer[96];
  EXPECT_FALSE(PacketCommand(kBase, ata::kDevice0, kInquiryBlock, r, 96, buffer, 96, PacketDirection::DataIn));
  EXPECT_EQ(d.countOpcode(0x12), 1u);
  EXPECT_EQ(d.countOpcode(0x03), 1u);
}

TEST_F(Engine, TimeOutLeavesTheDeviceResetForTheNextCommand) {
  sim::AtaChannel& ch = channel();
  sim::OpticalDrive& d = drive(ch, 0);
  d.addFault(silence(0x12));
  ataEngine().timeout = 1.0f;
  PacketResult r;
  uint8_t buffer[96] = {};
  const double start = now();
  EXPECT_FALSE(PacketCommand(kBase, ata::kDevice0, kInquiryBlock, r, 96, buffer, 96, PacketDirection::DataIn));
  EXPECT_TRUE(r.timedOut);
  // The time-out, then the reset's pause and its signature wait.
  EXPECT_GT(now() - start, 1.1);
  EXPECT_LT(now() - start, 1.11);
  EXPECT_TRUE(PacketCommand(kBase, ata::kDevice0, kInquiryBlock, r, 96, buffer, 96, PacketDirection::DataIn));
  EXPECT_LT(r.elapsed, 0.01);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer) + 8, 8), "KORVANEX");
}

// The slave on a shared cable: every data word is read with the device
// select written just before it, so the slave stays addressed throughout.
TEST_F(Engine, DeviceSelectIsWrittenBeforeEveryDataWord) {
  sim::AtaChannel& ch = channel();
  drive(ch, 0, "MASTER");
  drive(ch, 1, "SLAVE");
  PacketResult r;
  uint8_t buffer[96] = {};
  const uint64_t selects = ch.writes(6), words = ch.reads(0);
  EXPECT_TRUE(PacketCommand(kBase, ata::kDevice1, kInquiryBlock, r, 96, buffer, 96, PacketDirection::DataIn));
  EXPECT_EQ(ch.reads(0) - words, 48u);
  EXPECT_GT(ch.writes(6) - selects, 48u);
  EXPECT_EQ(ch.selected(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer) + 8, 8), "SLAVE   ");
}

// WRITE BUFFER (SPC-3, mode 05h as the drive takes it) of 32 bytes, then the
// drive's buffer shows what arrived.
TEST_F(Engine, DataOutSendsTheCapacityThenZeroWords) {
  for (uint32_t capacity : {32u, 20u, 0u}) {
    SCOPED_TRACE(capacity);
    sim::SimSystem system;
    sim::SimPortAccess port(system.ports());
    ScopedPortAccess use(port);
    sim::AtaChannel& ch = system.addAtaChannel(kBase, kControl);
    sim::OpticalDrive& d = system.addAtaDrive(ch, 0, sim::DriveConfig{});
    const PacketBlock writeBuffer = {0x3B, 0x05, 0x01, 0, 0, 0, 0, 0, 32, 0, 0, 0};
    std::vector<uint8_t> data(32);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(0xA0 + i);
    PacketResult r;
    EXPECT_TRUE(PacketCommand(kBase, ata::kDevice0, writeBuffer, r, capacity, data.data(), 32,
                              PacketDirection::DataOut));
    EXPECT_EQ(r.transferred, capacity);
    for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(d.buffer()[i], i < capacity ? data[i] : 0) << i;
  }
}

// --- identification ---

struct IdentifyCase {
  std::string name;
  std::function<void(sim::SimSystem&, sim::AtaChannel&)> setup;
  bool answered;
  std::string text;
};

class Identify : public Engine, public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(Identify, Text) {
  const IdentifyCase& c = GetParam();
  sim::AtaChannel& ch = channel();
  c.setup(sys, ch);
  char text[256] = {};
  EXPECT_EQ(IdentifyDevice(kBase, ata::kDevice0, text), c.answered);
  EXPECT_EQ(std::string(text), c.text);
}

// The default drive: KORVANEX, DVD RW DRIVE, 1.00.
sim::OpticalDrive& addDrive(sim::SimSystem& s, sim::AtaChannel& ch) { return s.addAtaDrive(ch, 0, sim::DriveConfig{}); }

INSTANTIATE_TEST_SUITE_P(
    Engine, Identify,
    ::testing::Values(
        IdentifyCase{"Drive", [](sim::SimSystem& s, sim::AtaChannel& ch) { addDrive(s, ch); }, true,
                     "KORVANEXDVD RW DRIVE    1.00"},
        IdentifyCase{"ShortInquiryAsQemu",
                     [](sim::SimSystem& s, sim::AtaChannel& ch) {
                       sim::DriveConfig c;
                       c.vendor = "QEMU";
                       c.product = "QEMU DVD-ROM";
                       c.revision = "2.5+";
                       c.inquiryLength = 36;
                       s.addAtaDrive(ch, 0, c);
                     },
                     true, "QEMU    QEMU DVD-ROM    2.5+"},
        IdentifyCase{"InquiryTimedOut",
                     [](sim::SimSystem& s, sim::AtaChannel& ch) { addDrive(s, ch).addFault(silence(0x12)); }, true,
                     "ABNORMAL DEVICE"},
        IdentifyCase{"InquiryError",
                     [](sim::SimSystem& s, sim::AtaChannel& ch) {
                       addDrive(s, ch).addFault(senseFault(0x12, 0x05, 0x24, 0x00));
                     },
                     true, ""},
        IdentifyCase{"HardDisk", [](sim::SimSystem& s, sim::AtaChannel& ch) { s.addAtaDisk(ch, 0); }, false, ""},
        IdentifyCase{"Empty", [](sim::SimSystem&, sim::AtaChannel&) {}, false, ""}),
    [](const auto& row) { return row.param.name; });

// --- the calling thread's messages ---

class CountingPump : public MessagePump {
 public:
  void processPending() override { ++rounds; }
  void waitForMessage(int64_t deadline) override { processClock().waitUntil(deadline, {}); }
  int rounds = 0;
};

TEST_F(Engine, WaitsProcessTheCallingThreadsMessagesEachRound) {
  sim::AtaChannel& ch = channel();
  drive(ch, 0);
  // The device shows BSY for the first 3000 status reads: past the tight
  // polling of the first 2 ms, into the paced rounds.
  ch.addFault(sim::RegisterFault{7, true, 0, 3000, ata::kBsy});
  CountingPump pump;
  setThreadMessagePump(&pump);
  PacketResult r;
  uint8_t buffer[96];
  ataEngine().timeout = 5.0f;
  const double start = now();
  const bool done = PacketCommand(kBase, ata::kDevice0, kInquiryBlock, r, 96, buffer, 96, PacketDirection::DataIn);
  setThreadMessagePump(nullptr);
  EXPECT_TRUE(done);
  EXPECT_GE(pump.rounds, 3000);
  // Tight for 2 ms (1 us per read), then one read per millisecond.
  EXPECT_GT(now() - start, 0.5);
  EXPECT_LT(now() - start, 2.0);
}

}  // namespace
}  // namespace tarvo::test
