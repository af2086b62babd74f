// An unattended update batch (options 8 unattended, 9 exit when done, 11 one
// image; mode 0) of 1 and of 16 simulated drives with the drive model's
// datasheet timings, headless, on the real process clock. For each run:
//   wall   from the Update command (the window's show, which starts it in
//          unattended runs) to the end of the completion;
//   bound  the critical path the simulator measured: the window thread's
//          device work while it chooses and prepares the drives, plus the
//          longest worker's device time, plus the completion's device work,
//          with the mandated pauses and one poll interval per readiness wait;
//   CPU    the process's CPU time over the same window, in % of the wall.
// Usage: update_bench [runs per size (3)] [overshoot ms (0)]. An overshoot
// makes every plain sleep of 100 ms or more that much longer: a self-check
// that the bound does not follow the program's own waits.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/frmtarvo.h"
#include "os/clock.h"
#include "os/fake/fake_system_services.h"
#include "os/system_services.h"
#include "package/package.h"
#include "package/scramble.h"
#include "sim/atapi_host.h"
#include "sim/drive/firmware_image.h"
#include "sim/drive/optical_drive.h"
#include "sim/system.h"
#include "ui/application.h"
#include "ui/headless_toolkit.h"
#include "ui/worker_thread.h"

namespace {

using namespace tarvo;

constexpr uint32_t kImageSize = 0x10000;
constexpr const char* kNewRevision = "1.10";

// What the program must wait, whatever the drive does: WaitReady polls every
// 300 ms; the profile download pauses 3 s before its commit and 1 s after it;
// the completion settles for 1 s before it reports.
constexpr double kPollSeconds = 0.300;
constexpr double kBeforeCommitSeconds = 3.0;
constexpr double kAfterCommitSeconds = 1.0;
constexpr double kCompletionSettleSeconds = 1.0;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double clockSeconds() {
  Clock& c = processClock();
  return double(c.now()) / double(c.frequency());
}

// The image the release carries: filler with the standard INQUIRY reply of a
// drive running the new revision, scrambled with group 0's key table.
void fillRelease(PackageWriter w) {
  w.makeAllRecordsPlaceholders();
  w.setCaption("Korvanex Firmware Updater");
  w.setModelName("DVD RW DRIVE");
  w.setTransferSize(4096);
  w.setImageStart(0, 0);
  w.setImageSize(0, kImageSize);
  w.setNewRevision(0, kNewRevision);
  w.setRecord(0, 0, {"1.00", "1.20", "KORVANEX", "DVD RW DRIVE"});
  for (int n = 1; n <= pkg::kOptionCount; ++n) w.setOptionChar(n, '0');
  for (int n : {8, 9, 11}) w.setOptionChar(n, '1');
  auto table = w.keyTable(0);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 37 + 11);
  std::vector<uint8_t> image = sim::firmwareImage(kImageSize, "KORVANEX", "DVD RW DRIVE", kNewRevision);
  descrambleImage(image, w.view().keyTable(0), uint8_t(w.view().keySum(0) & 0xFF));
  std::memcpy(w.imageArea().data(), image.data(), image.size());
}

// The real clock, with plain sleeps of 100 ms or more made longer.
class OvershootClock : public Clock {
 public:
  OvershootClock(Clock& base, double extraMs) : base_(base), extra_(base.ticksFromMs(extraMs)) {}
  int64_t frequency() const override { return base_.frequency(); }
  int64_t now() override { return base_.now(); }
  bool waitUntil(int64_t deadline, const std::function<bool()>& ready) override {
    if (!ready && deadline != kForever && deadline - now() >= ticksFromMs(100)) deadline += extra_;
    return base_.waitUntil(deadline, ready);
  }
  void wake() override { base_.wake(); }

 private:
  Clock& base_;
  int64_t extra_;
};

// One command as the drive logged it.
struct Command {
  double at, end, ready;
  std::thread::id thread;
  uint8_t op, byte9, key, asc;
  bool commit() const { return op == 0x3B && (byte9 == 0x80 || byte9 == 0xA0); }
  // An answer after which WaitReady polls again.
  bool notReady() const { return (key == 0x02 && asc == 0x04) || key == 0x06; }
};

// The time a thread's command sequence needs: the commands themselves; after
// an answer that makes WaitReady poll again, the time until the drive is
// ready plus at most one poll interval; the mandated pauses. Whatever else
// passes between commands is the program's own.
struct Need {
  double device = 0, waits = 0, pauses = 0;
  int readinessWaits = 0;
  double total() const { return device + waits + pauses; }
};

Need need(const std::vector<Command>& seq, bool download, double trailingPause) {
  Need n;
  for (size_t i = 0; i < seq.size(); ++i) {
    const Command& c = seq[i];
    n.device += c.end - c.at;
    const bool last = i + 1 == seq.size();
    double pause = 0;
    if (download && c.commit()) pause = kAfterCommitSeconds;
    if (download && !last && seq[i + 1].commit()) pause = kBeforeCommitSeconds;
    if (last) {
      n.pauses += std::max(pause, trailingPause);
      break;
    }
    const double gap = seq[i + 1].at - c.end;
    double wait = 0;
    if (c.notReady()) {
      const double remaining = c.ready >= 0 ? std::max(0.0, c.ready - c.end) : 0.0;
      wait = std::min(gap, remaining + kPollSeconds);
      if (gap >= remaining) ++n.readinessWaits;  // the poll that crosses readiness
    }
    if (pause >= wait) n.pauses += pause;
    else n.waits += wait;
  }
  return n;
}

struct Result {
  int drives = 0;
  bool ok = false;
  double wall = 0, cpu = 0;
  Need choose, worker, completion;
  size_t commands = 0, strayWindowCommands = 0;
  double bound() const { return choose.total() + worker.total() + completion.total(); }
};

Result runBatch(int driveCount) {
  Result r;
  r.drives = driveCount;
  std::vector<uint8_t> bytes(pkg::kPackageSize, 0);
  fillRelease(PackageWriter(PackageWriter::Bytes(bytes.data(), pkg::kPackageSize)));

  ui::application().reset();
  FakeSystemServices fake;
  ScopedSystemServices services(fake);
  auto tk = std::make_unique<ui::HeadlessToolkit>();
  sim::SimSystem system;
  std::vector<sim::OpticalDrive*> drives;
  for (int i = 0; i < driveCount; ++i) {
    sim::DriveConfig c;  // the drive model's own timings
    sim::releaseDriveKeys(c);
    sim::ScsiBusEntry entry;
    entry.address = {1, 0, uint8_t(i), 0};
    drives.push_back(&system.addScsiDrive(std::string(1, char('D' + i)) + ":\\", c, entry));
  }
  StartupEnvironment env{.args = {},
                         .package = PackageWriter::Bytes(bytes.data(), pkg::kPackageSize),
                         .scsiHostFactory = [&](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
                           return std::make_unique<sim::SimScsiHost>(system.scsiBus());
                         },
                         .fileReader = readFileFromDisk,
                         .updateHook = {},
                         .wizardHook = {},
                         .mtkDriverFactory = {},
                         .serialDriverFactory = {},
                         .deviceNote = {}};
  auto window = std::make_unique<TTarvoMain>(std::move(env));
  ui::application().setMainForm(window.get());
  for (auto* d : drives) d->clearLog();

  // The Update command starts when the window is shown; the batch ends when
  // the completion has run and every worker is gone.
  const std::thread::id windowThread = std::this_thread::get_id();
  const double cpu0 = cpuSeconds();
  const double t0 = clockSeconds();
  window->show();
  ui::Toolkit& t = ui::toolkit();
  while (window->batchRunning() || ui::WorkerThread::liveCount() > 0) {
    t.processPending();
    if (!window->batchRunning() && ui::WorkerThread::liveCount() == 0) break;
    t.waitForMessage(Clock::kForever);
  }
  r.wall = clockSeconds() - t0;
  r.cpu = cpuSeconds() - cpu0;
  r.ok = window->exitCode == 0 && window->updateCount() == driveCount && ui::application().terminated();
  for (auto* d : drives) r.ok = r.ok && d->revision() == kNewRevision;

  // The commands of each thread, in the order it sent them.
  std::map<std::thread::id, std::vector<Command>> byThread;
  for (auto* d : drives)
    for (const sim::CommandRecord& c : d->log()) {
      byThread[c.thread].push_back(
          {c.atSeconds, c.endSeconds, c.readySeconds, c.thread, c.cdb[0], c.cdb[9], c.key, c.asc});
      ++r.commands;
    }
  for (auto& [id, seq] : byThread)
    std::sort(seq.begin(), seq.end(), [](const Command& a, const Command& b) { return a.at < b.at; });

  double lastWorkerStart = 0, lastWorkerEnd = 0;
  for (auto& [id, seq] : byThread) {
    if (id == windowThread || seq.empty()) continue;
    lastWorkerStart = std::max(lastWorkerStart, seq.front().at);
    lastWorkerEnd = std::max(lastWorkerEnd, seq.back().end);
    const Need n = need(seq, true, 0);
    if (n.total() > r.worker.total()) r.worker = n;
  }
  std::vector<Command> choose, completion;
  for (const Command& c : byThread[windowThread]) {
    if (c.at < lastWorkerStart) choose.push_back(c);
    else if (c.at >= lastWorkerEnd) completion.push_back(c);
    else ++r.strayWindowCommands;
  }
  r.choose = need(choose, false, 0);
  r.completion = need(completion, false, kCompletionSettleSeconds);

  window.reset();
  ui::application().reset();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const double overshootMs = argc > 2 ? std::atof(argv[2]) : 0.0;
  std::unique_ptr<Clock> overshoot;
  if (overshootMs > 0) {
    overshoot = std::make_unique<OvershootClock>(processClock(), overshootMs);
    setProcessClock(overshoot.get());
    std::printf("Every plain sleep of 100 ms or more lasts %.1f ms longer.\n", overshootMs);
  }
  std::printf("Unattended batch, mode 0, real clock; seconds (choose = window thread until the last worker "
              "starts,\nworker = the longest worker, completion = window thread after the last worker; "
              "each as device + readiness waits + pauses)\n\n");
  std::printf("%6s %4s %5s %8s %8s %7s %7s %7s %7s %6s %7s %9s %8s\n", "drives", "run", "ok", "wall", "bound",
              "ratio", "choose", "worker", "complet", "waits", "cmds", "CPU", "CPU %");
  bool allOk = true;
  for (int drives : {1, 16}) {
    for (int run = 1; run <= runs; ++run) {
      const Result r = runBatch(drives);
      allOk = allOk && r.ok;
      std::printf("%6d %4d %5s %8.3f %8.3f %7.4f %7.3f %7.3f %7.3f %6d %7zu %9.4f %7.3f%%\n", r.drives, run,
                  r.ok ? "yes" : "NO", r.wall, r.bound(), r.wall / r.bound(), r.choose.total(), r.worker.total(),
                  r.completion.total(),
                  r.choose.readinessWaits + r.worker.readinessWaits + r.completion.readinessWaits, r.commands,
                  r.cpu, 100.0 * r.cpu / r.wall);
      std::printf("%11s choose %.3f+%.3f+%.3f  worker %.3f+%.3f+%.3f  completion %.3f+%.3f+%.3f%s\n", "",
                  r.choose.device, r.choose.waits, r.choose.pauses, r.worker.device, r.worker.waits,
                  r.worker.pauses, r.completion.device, r.completion.waits, r.completion.pauses,
                  r.strayWindowCommands ? "  (window commands while workers ran!)" : "");
    }
  }
  std::printf("\nGoals: ratio at most 1.02, CPU under 2 %% of the wall time.\n");
  setProcessClock(nullptr);
  return allOk ? 0 : 1;
}
