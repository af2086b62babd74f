// The direct port path's serial-flash sequence flashing whole chips through
// the simulated flash window on the real clock. For each chip it reports:
//  - wall time against the simulator's own bound: the same flash on the
//    virtual clock, where time moves only by the chip's busy times and every
//    register access, window operation and SPI byte at its modelled cost (and
//    the protocol's fixed pauses); also that bound's parts, and what one
//    register access costs the simulator itself in wall time;
//  - register accesses per programmed byte against the count the window
//    protocol itself needs (each register write it prescribes, one status
//    read per window operation, one data read per window byte read);
//  - CPU time as a share of wall time, overall and while the chip erases.
// A register access is modelled as 1 us of port I/O, which stalls the CPU on
// real hardware: the bench clock spins for waits that short and sleeps for
// longer ones.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "os/clock.h"
#include "os/virtual_clock.h"
#include "ports/port_functions.h"
#include "ports/serial_driver.h"
#include "ports/serial_flash.h"
#include "sim/ata/sim_port_access.h"
#include "sim/flash/serial_flash.h"
#include "sim/system.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class SpinningClock : public tarvo::Clock {
 public:
  int64_t frequency() const override { return real_->frequency(); }
  int64_t now() override { return real_->now(); }
  bool waitUntil(int64_t deadline, const std::function<bool()>& ready) override {
    if (!ready && deadline != kForever && deadline - now() < spinTicks_) {
      while (now() < deadline) {
      }
      return false;
    }
    return real_->waitUntil(deadline, ready);
  }
  void wake() override { real_->wake(); }

 private:
  std::unique_ptr<tarvo::Clock> real_ = tarvo::makeRealClock();
  int64_t spinTicks_ = ticksFromMs(0.1);
};

// Counts the bytes shifted through the window's SPI transactions.
class SpiCounter : public tarvo::sim::SpiDevice {
 public:
  explicit SpiCounter(tarvo::sim::SpiDevice& chip) : chip_(chip) {}
  void select() override { chip_.select(); }
  uint8_t transfer(uint8_t out) override {
    ++bytes;
    return chip_.transfer(out);
  }
  void deselect() override { chip_.deselect(); }
  uint64_t bytes = 0;

 private:
  tarvo::sim::SpiDevice& chip_;
};

struct Case {
  const char* chip;
  int family;
  double pausesMs;  // the protocol's fixed pauses: flash mode entry, unprotect, before a chip erase
};

struct Figures {
  int result = -1;
  double wall = 0, cpu = 0, eraseWall = 0, eraseCpu = 0;
  double busy = 0, modelled = 0;
  uint64_t accesses = 0, protocol = 0, bytes = 0;
};

// One whole-chip flash of `c` on the process clock as it is installed.
Figures flash(const Case& c) {
  using namespace tarvo;
  const sim::FlashChip& entry = *sim::findFlashChip(std::string_view(c.chip));
  sim::SimSystem sys;
  sim::SerialFlash chip(entry);
  SpiCounter spi(chip);
  const sim::AtaChannelConfig channelConfig;
  sim::AtaChannel& channel = sys.addAtaChannel(0x170, 0x376, channelConfig);
  sim::DriveConfig driveConfig;
  driveConfig.flashSize = entry.size;
  sys.addAtaDrive(channel, 1, driveConfig, sim::FlashWindowConfig{0x73, &spi, true});
  sim::SimPortAccess access(sys.ports());
  ScopedPortAccess installed(access);

  std::vector<uint8_t> image(entry.size);
  uint32_t x = 7;
  for (auto& b : image) b = uint8_t((x = x * 1103515245u + 12345u) >> 16);

  Figures f;
  Clock& clock = processClock();
  TSerialDriver driver;
  driver.drives[0].ioBase = 0x170;
  driver.drives[0].lun = 1;
  driver.drives[0].present = 1;
  driver.count = 1;
  driver.selected = 0;
  const double cpu0 = cpuSeconds();
  const int64_t start = clock.now();
  driver.setProgressCallback([&](int percent) {
    if (percent == 0 && f.eraseWall == 0) {
      f.eraseWall = clock.secondsSince(start);
      f.eraseCpu = cpuSeconds() - cpu0;
    }
  });
  driver.SetImage(image.data(), int32_t(image.size()));
  driver.FlashSelectedDrive(true);
  f.wall = clock.secondsSince(start);
  f.cpu = cpuSeconds() - cpu0;
  f.result = driver.result();

  for (const sim::FlashOpRecord& op : chip.log())
    if (op.outcome == sim::FlashOpOutcome::Done) f.busy += double(op.endTick - op.startTick) / double(clock.frequency());
  uint64_t writes = 0;
  for (int r = 0; r <= 8; ++r) writes += channel.writes(r);
  const uint64_t windowOps = channel.writes(7);
  f.modelled = double(channel.accesses()) * channelConfig.accessUs * 1e-6 +
               double(windowOps) * channelConfig.windowOpUs * 1e-6 + double(spi.bytes) * channelConfig.spiByteUs * 1e-6 +
               c.pausesMs / 1000.0;
  f.accesses = channel.accesses();
  f.protocol = writes + windowOps + channel.reads(3);
  f.bytes = image.size();
  return f;
}

// Wall time of one simulated register access (a status read), on the
// process clock as installed.
double accessWallSeconds() {
  using namespace tarvo;
  sim::SimSystem sys;
  sim::AtaChannel& channel = sys.addAtaChannel(0x170, 0x376);
  sim::OpticalDrive& drive = sys.addAtaDrive(channel, 0, sim::DriveConfig{});
  (void)drive;
  sim::SimPortAccess access(sys.ports());
  ScopedPortAccess installed(access);
  constexpr int kReads = 200000;
  const double t0 = wallSeconds();
  for (int i = 0; i < kReads; ++i) PortReadByte(0x177);
  return (wallSeconds() - t0) / kReads;
}

void run(const Case& c) {
  Figures virt;
  {
    tarvo::ScopedVirtualClock virtualClock;
    virt = flash(c);
  }
  const double accessWall = accessWallSeconds();
  const Figures f = flash(c);
  const uint32_t kib = uint32_t(f.bytes / 1024);
  std::printf("%-22s family %d %5u KiB  result %d  wall %7.2f s  bound %7.2f s  wall/bound %.3f"
              "  (bound: chip busy %.2f s, accesses, window and pauses %.2f s; one access %.2f us wall)\n",
              c.chip, c.family, kib, f.result, f.wall, virt.wall, f.wall / virt.wall, virt.busy, virt.modelled,
              accessWall * 1e6);
  std::printf("%-22s accesses/byte %.2f  protocol/byte %.2f (x%.3f)  CPU %.1f %% of wall;"
              "  erase: %.2f s wall (bound %.2f s), CPU %.2f %%\n",
              "", double(f.accesses) / double(f.bytes), double(f.protocol) / double(f.bytes),
              double(f.accesses) / double(f.protocol), 100.0 * f.cpu / f.wall, f.eraseWall, virt.eraseWall,
              100.0 * f.eraseCpu / f.eraseWall);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  SpinningClock clock;
  tarvo::setProcessClock(&clock);
  // Pauses: 200 ms before entering flash mode and 50 ms after its command;
  // 1 and 30 ms in the unprotect; 1 ms before a chip erase's latch wait.
  const Case cases[] = {
      {"M25P40", 1, 281},        // 512 KiB, 64 KiB erases
      {"SST25LF040A/SST25VF040", 2, 282},  // 512 KiB, byte AAI
      {"SST25VF040B", 2, 282},   // 512 KiB, word AAI
      {"SST25VF016B", 2, 281},   // 2 MiB, word AAI, 64 KiB erases
      {"MX25L4005", 9, 282},     // 512 KiB, chip erase
      {"MX25L1605", 9, 281},     // 2 MiB, 64 KiB erases
  };
  for (const Case& c : cases)
    if (argc < 2 || std::string_view(argv[1]) == c.chip) run(c);
  tarvo::setProcessClock(nullptr);
}
