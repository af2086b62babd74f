// The MTK path's flash sequence through the driver model on the real clock:
// 256 KiB and larger parallel chips of both kinds (erase-then-byte and page
// write). Wall time is held against the model's own bound: the chip's busy
// time, every flash request at its modelled cost (its own cost plus its bus
// cycles), every ATA register access at its cost, and the sequence's fixed
// waits (1000 + 3000 + 1000 ms). CPU time is given as a share of wall time.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "mtk/mtk_chip_table.h"
#include "mtk/mtk_driver.h"
#include "os/fake/fake_driver_services.h"
#include "os/fake/fake_system_services.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/parallel_flash.h"
#include "sim/mtk/driver_model.h"
#include "sim/mtk/model_flash.h"
#include "sim/system.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

constexpr double kRequestUs = 20.0;    // a flash request's own cost
constexpr double kBusCycleUs = 0.25;   // one flash bus cycle
constexpr double kFixedWaits = 5.0;    // 1000 + 3000 + 1000 ms

struct Case {
  const char* chip;
  uint32_t length;
};

void run(const Case& c) {
  using namespace tarvo;
  const sim::FlashChip* entry = sim::findFlashChip(std::string_view(c.chip));
  if (!entry) {
    std::printf("%s: not in the catalogue\n", c.chip);
    return;
  }
  sim::SimSystem system;
  const sim::AtaChannelConfig channelConfig;
  static constexpr uint16_t kBase[4] = {0x1F0, 0x170, 0x1E8, 0x168};
  static constexpr uint16_t kControl[4] = {0x3F6, 0x376, 0x3EE, 0x36E};
  std::vector<sim::AtaChannel*> channels;
  // A drive at every position: the rescan after the flash finds each at once.
  for (int ch = 0; ch < 4; ++ch) {
    channels.push_back(&system.addAtaChannel(kBase[ch], kControl[ch], channelConfig));
    for (int pos = 0; pos < 2; ++pos) system.addAtaDrive(*channels.back(), pos, sim::DriveConfig{});
  }
  channels[0]->identifyData(0)[63] = 0x0407;  // multiword DMA mode 2 selected

  // The request cost is charged on the flash side's paced timeline, not by a
  // wait in every request.
  sim::DriverModel model(system, sim::DriverModelConfig{.requestUs = 0, .keepLog = false});
  sim::ParallelFlash chip(*entry);
  sim::ModelFlash flash(sim::ModelFlashConfig{.busCycleUs = kBusCycleUs, .requestUs = kRequestUs});
  model.setFlashChip(0, &chip);
  model.setFlashHandler(&flash);

  FakeSystemServices systemServices;
  FakeDriverServices services;
  services.deviceOpener = [&model](const std::string& name, const DeviceOpenParameters& p, uint32_t& error) {
    return model.open(name, p, error);
  };
  MtkDriver driver(services, systemServices, mtkDriverImages());
  driver.PrepareDriver();
  driver.SelectDrive(0);

  std::vector<uint8_t> image(c.length);
  for (uint32_t i = 0; i < c.length; ++i) image[i] = uint8_t((i * 7 + (i >> 12)) % 0xFF);
  MTKFLASH_PARAMETER p;
  p.image = image.data();
  p.length = c.length;
  p.writeOperation = true;

  uint64_t accesses0 = 0;
  for (auto* ch : channels) accesses0 += ch->accesses();
  const double cpu0 = cpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  driver.PrepareFlash(p);
  driver.RunFlash();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = cpuSeconds() - cpu0;
  uint64_t accesses = 0;
  for (auto* ch : channels) accesses += ch->accesses();
  accesses -= accesses0;

  const auto content = chip.content();
  const bool ok = driver.result() == 0 && std::equal(image.begin(), image.end(), content.begin());
  const double requests = double(flash.requests()) * kRequestUs / 1e6;
  const double cycles = double(flash.busCycles()) * kBusCycleUs / 1e6;
  const double ports = double(accesses) * channelConfig.accessUs / 1e6;
  const double bound = kFixedWaits + flash.chipBusySeconds() + requests + cycles + ports;
  const int row = tarvo::findMtkChip(entry->maker, entry->device);
  std::printf("%-11s kind %d %4u KiB: %s, wall %.3f s, bound %.3f s (chip busy %.3f, %llu requests %.3f, "
              "%llu bus cycles %.3f, %llu port accesses %.3f, fixed waits %.3f), ratio %.4f, CPU %.3f s = %.2f %%\n",
              c.chip, int(tarvo::MtkChipTable[size_t(row)].kind), c.length / 1024, ok ? "ok" : "FAILED", wall, bound,
              flash.chipBusySeconds(), (unsigned long long)flash.requests(), requests,
              (unsigned long long)flash.busCycles(), cycles, (unsigned long long)accesses, ports, kFixedWaits,
              wall / bound, cpu, 100.0 * cpu / wall);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // An optional argument names the one chip to run.
  // MtkChipTable's page-write chips end at 512 KiB (W29C040): no 1 MiB one.
  const Case cases[] = {
      {"SST39SF020A", 256 * 1024},  // row 33, erase then byte
      {"W29C020", 256 * 1024},      // row 36, page write (128-byte pages)
      {"SST39VF080", 1024 * 1024},  // row 0, erase then byte
      {"W29C040", 512 * 1024},      // row 16, page write (256-byte pages)
  };
  const char* only = argc > 1 ? argv[1] : nullptr;
  for (const Case& c : cases)
    if (!only || std::string_view(only) == c.chip) run(c);
}
