// The ATAPI path through the fault matrix: the flash worker writes an image
// into a simulated drive over the SCSI host seam, with a fault injected by
// the drive itself at one command of the run.
#include <algorithm>
#include <memory>

#include "atapi/atapi_device.h"
#include "fault_matrix.h"
#include "os/virtual_clock.h"
#include "sim/atapi_host.h"
#include "sim/system.h"
#include "ui/application.h"
#include "ui/headless_toolkit.h"
#include "update/parser.h"

namespace tarvo::test {
namespace {

// A drive that never answers holds the host until the flash commands' time-out
// (AtapiDevice::kFlashTimeout, 120 s), which then ends the command.
constexpr double kNoAnswerMs = AtapiDevice::kFlashTimeout * 1000.0;

// The longest waits a fault can stretch, on top of the clean run: one command
// left to its time-out; each bank's readiness wait (WaitReady(60)) run to its
// limit; the unit attention limit (AtapiDevice::kUnitAttentionLimitSeconds);
// the drive's time without power and its restart (2 s, 5 s in DriveConfig);
// the model drive's wait for its tray to open (kModelTrayOpenSeconds) and
// to take the load again (kModelRestartSeconds).
constexpr double kReadinessWaitSeconds = 60;
constexpr int kReadinessWaits = 2;
constexpr double kPowerAndRestartSeconds = 2 + 5;

double atapiBound(double clean) {
  return clean + kNoAnswerMs / 1000.0 + kReadinessWaits * kReadinessWaitSeconds +
         AtapiDevice::kUnitAttentionLimitSeconds + kPowerAndRestartSeconds + kModelTrayOpenSeconds +
         kModelRestartSeconds;
}

std::vector<uint8_t> imageOf(uint32_t size, bool modelTail) {
  std::vector<uint8_t> v(size);
  uint32_t x = 0x2468ACE1u;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 16);
  }
  // The model download wants text in the last 16 bytes.
  if (modelTail)
    for (size_t i = v.size() - 16; i < v.size(); ++i) v[i] = uint8_t('A' + i % 26);
  return v;
}

struct AtapiKind {
  const char* name;
  bool modelDrive;
  bool chipId;  // the drive names its flash chip
  uint32_t size;
  bool verify;
};

// The fault at a command, as the drive's own fault rule: it skips the
// commands before the position and fires there.
sim::FaultRule ruleFor(const Injection& in) {
  sim::FaultRule r;
  r.skip = uint32_t(in.position - 1);
  r.times = 1;
  switch (in.fault) {
    case Fault::FailsOnce: break;  // CHECK CONDITION 04/44/00
    case Fault::FailsOnward: r.times = 0; break;
    case Fault::TimesOut:
      r.action = sim::FaultAction::NoResponse;
      r.delayMs = kNoAnswerMs;
      break;
    case Fault::WrongByte:
      r.action = sim::FaultAction::CorruptData;
      r.corruptOffset = uint32_t(in.position % 16);  // within every data reply
      break;
    case Fault::PowerLoss: r.action = sim::FaultAction::PowerLoss; break;
  }
  return r;
}

RunOutcome runAtapi(const AtapiKind& k, const Injection& in) {
  ui::application().reset();
  ScopedVirtualClock clock;
  ui::HeadlessToolkit tk;
  sim::SimSystem system;
  sim::DriveConfig config;
  if (k.modelDrive) {
    config.product = kModelDriveId;
    config.modelDownload = true;
  }
  sim::releaseDriveKeys(config);
  if (!k.chipId) config.flashId.reset();
  sim::ScsiBusEntry entry;
  entry.address = {1, 0, 0, 0};
  sim::OpticalDrive& drive = system.addScsiDrive("D:\\", config, entry);
  auto device = std::make_unique<AtapiDevice>(std::make_unique<sim::SimScsiHost>(system.scsiBus()), AtapiPlatform{});
  device->transferSize = 4096;
  if (!device->SelectDrive(0)) return {};
  drive.clearLog();
  const bool trayOpenBefore = drive.trayOpen();
  if (in.position) drive.addFault(ruleFor(in));

  const std::vector<uint8_t> image = imageOf(k.size, k.modelDrive);
  std::vector<uint8_t> copy = image;
  STRUCT_THREAD_PARAMETER job;
  job.atapiDevice = device.get();
  job.image = copy.data();
  job.imageSize = int32_t(copy.size());
  job.plainImage = true;
  job.verifyAfterFlash = k.verify;

  RunOutcome out;
  const double start = clock->seconds();
  {
    Parser worker(job, {}, false);
    worker.waitFor();
  }
  out.seconds = clock->seconds() - start;
  out.success = device->resultCode == 0;
  out.flashHoldsImage =
      drive.flash().size() >= image.size() && std::equal(image.begin(), image.end(), drive.flash().begin());
  out.commands = drive.log().size();

  // The tray: once the download has begun, an eject is followed by a load
  // (a tray not seen open within its 5 s ends the flash before any download
  // command, and is left as it is); where the fault lets the drive answer
  // again, the tray is back as it was.
  int lastEject = -1, lastLoad = -1;
  bool downloadBegun = false;
  for (size_t i = 0; i < drive.log().size(); ++i) {
    const auto& c = drive.log()[i];
    if (c.opcode() == 0x1B && (c.cdb[4] & 0x02)) ((c.cdb[4] & 0x01) ? lastLoad : lastEject) = int(i);
    downloadBegun = downloadBegun || c.opcode() == 0xF0 || c.opcode() == 0xFA;
  }
  if (lastEject > lastLoad && downloadBegun) {
    out.restored = false;
    out.restoreNote = "no load after the eject";
  } else if (!persistent(in.fault) && drive.trayOpen() != trayOpenBefore) {
    out.restored = false;
    out.restoreNote = "the tray is not as it was";
  }
  return out;
}

const AtapiKind kKinds[] = {
    {"profile", false, true, 0x10000, false},
    {"banked", false, true, 0x20000, false},
    {"legacy", false, false, 0x20000, false},
    {"model-specific", true, true, 0x10000, false},
    {"profile with verify", false, true, 0x10000, true},
};

void PrintTo(const AtapiKind& k, std::ostream* os) { *os << k.name; }

class AtapiMatrix : public ::testing::TestWithParam<AtapiKind> {};

TEST_P(AtapiMatrix, NoFalseSuccessNoHangNoMissedRestore) {
  const AtapiKind k = GetParam();
  runMatrix({"ATAPI", k.name, [k](const Injection& in) { return runAtapi(k, in); }, atapiBound});
}

INSTANTIATE_TEST_SUITE_P(FaultMatrix, AtapiMatrix, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return testName(row.param.name); });

}  // namespace
}  // namespace tarvo::test
