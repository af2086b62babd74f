// A flash worker test rig: one simulated optical drive behind an AtapiDevice,
// the virtual clock, the headless toolkit (this thread is the window thread)
// and a job record for that drive.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "atapi/atapi_device.h"
#include "os/virtual_clock.h"
#include "package/package_layout.h"
#include "sim/atapi_host.h"
#include "sim/system.h"
#include "ui/application.h"
#include "ui/headless_toolkit.h"
#include "update/flash_job.h"
#include "update/parser.h"

namespace tarvo::test {

// A SCSI host over the simulated bus that does not admit to being simulated,
// as a real pass-through host would not.
class UnmarkedSimHost : public sim::SimScsiHost {
 public:
  using SimScsiHost::SimScsiHost;
  bool isSimulated() const override { return false; }
};

inline std::vector<uint8_t> imageOf(uint32_t size, uint32_t seed = 0x12345678) {
  std::vector<uint8_t> v(size);
  uint32_t x = seed;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 16);
  }
  return v;
}

// An image the model drive takes: its last 16 bytes are text.
inline std::vector<uint8_t> modelImageOf(uint32_t size) {
  auto v = imageOf(size);
  for (size_t i = v.size() >= 16 ? v.size() - 16 : 0; i < v.size(); ++i) v[i] = 'A' + uint8_t(i % 26);
  return v;
}

inline sim::DriveConfig modelDriveConfig() {
  sim::DriveConfig c;
  c.product = "DVD RW QT-R270C";
  c.modelDownload = true;
  sim::releaseDriveKeys(c);
  return c;
}

inline sim::DriveConfig standardDriveConfig() {
  sim::DriveConfig c;
  sim::releaseDriveKeys(c);
  return c;
}

class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::application().reset(); }
  void TearDown() override { ui::application().reset(); }

  // Builds the drive and its device; the drive's log starts empty.
  void makeDrive(const sim::DriveConfig& config, bool simulatedHost = true) {
    // A fresh system for every drive, so a table's rows do not meet.
    device.reset();
    system = std::make_unique<sim::SimSystem>();
    sim::ScsiBusEntry entry;
    entry.address = {1, 0, 0, 0};
    drive = &system->addScsiDrive("D:\\", config, entry);
    std::unique_ptr<ScsiHost> host;
    if (simulatedHost) host = std::make_unique<sim::SimScsiHost>(system->scsiBus());
    else host = std::make_unique<UnmarkedSimHost>(system->scsiBus());
    device = std::make_unique<AtapiDevice>(std::move(host), AtapiPlatform{});
    device->transferSize = 4096;
    ASSERT_TRUE(device->SelectDrive(0));
    device->resultCode = 0x77;  // left over from an earlier flash
    drive->clearLog();
  }

  // A plain-image ATAPI job for the drive.
  STRUCT_THREAD_PARAMETER jobFor(std::vector<uint8_t>& bytes) {
    STRUCT_THREAD_PARAMETER job;
    job.atapiDevice = device.get();
    job.image = bytes.data();
    job.imageSize = int32_t(bytes.size());
    job.plainImage = true;
    return job;
  }

  // Runs a worker to its end (its OnTerminate included) and returns the
  // device's result code.
  uint8_t run(const STRUCT_THREAD_PARAMETER& job) {
    Parser worker(job, {}, false);
    worker.waitFor();
    return device ? device->resultCode : 0;
  }

  size_t count(uint8_t opcode) const { return drive->countOpcode(opcode); }
  // START STOP UNIT motions in order: 'E' eject, 'L' load.
  std::string trayMotions() const {
    std::string s;
    for (const auto& c : drive->log())
      if (c.opcode() == 0x1B && (c.cdb[4] & 0x02)) s += (c.cdb[4] & 0x01) ? 'L' : 'E';
    return s;
  }
  std::vector<sim::CommandRecord> commands(uint8_t opcode) const {
    std::vector<sim::CommandRecord> v;
    for (const auto& c : drive->log())
      if (c.opcode() == opcode) v.push_back(c);
    return v;
  }

  ScopedVirtualClock clock;
  ui::HeadlessToolkit tk;
  std::unique_ptr<sim::SimSystem> system = std::make_unique<sim::SimSystem>();
  sim::OpticalDrive* drive = nullptr;
  std::unique_ptr<AtapiDevice> device;  // declared after the system: destroyed first
};

// A key table whose descrambling visibly changes an image.
inline std::vector<uint8_t> keyTableOf() {
  std::vector<uint8_t> t(pkg::kKeyTableSize);
  for (size_t i = 0; i < t.size(); ++i) t[i] = uint8_t(i * 37 + 11);
  return t;
}

}  // namespace tarvo::test
