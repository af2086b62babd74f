// ProfileFlash of a 1 MiB and a 2 MiB image on the simulated optical drive, on
// the real clock: wall time against the drive's own busy time plus the
// protocol's mandated pauses, and the CPU time the process used. The drive's
// busy time is what it spends inside its commands, measured where it is spent.
#include <sys/resource.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "atapi/atapi_device.h"
#include "os/clock.h"
#include "sim/atapi_host.h"
#include "sim/drive/optical_drive.h"
#include "sim/scsi_target.h"

namespace {

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the simulated drive and measures, where it is spent, the time it is
// busy inside its commands and the CPU time the model itself uses.
class TimedDrive : public tarvo::sim::ScsiTarget {
 public:
  explicit TimedDrive(tarvo::sim::OpticalDrive& drive) : drive_(drive) {}
  tarvo::sim::ScsiReply execute(const uint8_t cdb[12], tarvo::sim::DataDirection dir, uint8_t* data,
                                uint32_t length) override {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuSeconds();
    tarvo::sim::ScsiReply r = drive_.execute(cdb, dir, data, length);
    busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += threadCpuSeconds() - cpu0;
    ++commands;
    return r;
  }
  double busy = 0;
  double cpu = 0;  // CPU time the drive model itself used
  long commands = 0;

 private:
  tarvo::sim::OpticalDrive& drive_;
};

}  // namespace

int main() {
  for (uint32_t size : {0x100000u, 0x200000u}) {
    // A drive with a 16 Mbit serial chip; every command costs the drive
    // model's fixed command time, on the real clock here.
    tarvo::sim::DriveConfig config;
    config.flashId = std::array<uint8_t, 4>{0xEF, 0x14, 0x00, 0x0D};
    config.flashSize = 0x200000;
    tarvo::sim::OpticalDrive model(config);
    TimedDrive drive(model);
    tarvo::sim::SimDriveSlot slot;
    slot.root = "D:\\";
    slot.target = &drive;
    slot.address = {1, 0, 0, 0};
    tarvo::AtapiDevice dev(std::make_unique<tarvo::sim::SimScsiHost>(std::vector<tarvo::sim::SimDriveSlot>{slot}),
                           {});
    dev.transferSize = 4096;
    dev.SelectDrive(0);
    std::vector<uint8_t> image(size);
    for (uint32_t i = 0; i < size; ++i) image[i] = uint8_t(i * 7 + (i >> 12));
    drive.busy = 0;
    drive.commands = 0;
    drive.cpu = 0;
    // WaitReady(60) at the start polls a drive that is still becoming ready.
    model.clearLog();
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const bool ok = dev.ProfileFlash(image.data(), size, false) &&
                    std::equal(image.begin(), image.end(), model.flash().begin());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = cpuSeconds() - cpu0;
    const double bound = drive.busy + 3.0;  // the pause before the commit
    std::printf("ProfileFlash %u KiB: %s, %ld commands, wall %.3f s, drive busy %.3f s + pauses 3.000 s, "
                "ratio %.4f, CPU %.3f s = %.2f %% of wall (drive model %.3f s, program %.3f s = %.2f %%)\n",
                size / 1024, ok ? "ok" : "FAILED", drive.commands, wall, drive.busy, wall / bound, cpu,
                100.0 * cpu / wall, drive.cpu, cpu - drive.cpu, 100.0 * (cpu - drive.cpu) / wall);
  }
}
