// A startup rig: a package of our own (not the process's region), simulated
// drives behind the SCSI host factory, recording system services, the virtual
// clock and the headless toolkit with its scripted user. Each Rig is one
// start of the program.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frmtarvo.h"
#include "memory_files.h"
#include "os/fake/fake_system_services.h"
#include "os/system_services.h"
#include "os/virtual_clock.h"
#include "package/package.h"
#include "package/settings.h"
#include "sim/atapi_host.h"
#include "sim/system.h"
#include "ui/application.h"
#include "ui/headless_toolkit.h"

namespace tarvo::test {

// A SCSI host over the simulated bus that does not admit to being simulated,
// as a real one would not.
class RealLookingSimHost : public sim::SimScsiHost {
 public:
  using SimScsiHost::SimScsiHost;
  bool isSimulated() const override { return false; }
};

struct SimDrive {
  std::string vendor = "KORVANEX";
  std::string product = "DVD RW DRIVE";
  std::string revision = "1.00";
  // Anything else about the drive (disc, tray, timings, model download).
  std::function<void(sim::DriveConfig&)> tune;
};

// Options by number (1..32); every other option is '0'.
using Options = std::map<int, char>;

class Rig {
 public:
  Rig() : bytes_(pkg::kPackageSize, 0), services_(fake) {
    ui::application().reset();
    PackageWriter w = writer();
    w.makeAllRecordsPlaceholders();
    w.setCaption("Korvanex Firmware Updater");
    w.setModelName("DVD RW DRIVE");
    w.setTransferSize(4096);
    w.setImageStart(0, 0);
    w.setImageSize(0, 4096);
    w.setNewRevision(0, "1.10");
    for (uint32_t i = 0; i < 4096; ++i) w.imageArea()[i] = uint8_t(i * 7);
    // Group 0 fits the KORVANEX DVD RW DRIVE from 1.00 to 1.20.
    w.setRecord(0, 0, {"1.00", "1.20", "KORVANEX", "DVD RW DRIVE"});
    setOptions({{11, '1'}});
    drives = {{"KORVANEX", "DVD RW DRIVE", "1.00", {}}, {"OTHERCO", "CD-ROM 52X", "2.10", {}},
              {"KORVANEX", "DVD RW DRIVE", "1.10", {}}};
  }
  ~Rig() {
    main.reset();
    ui::application().reset();
  }

  PackageWriter writer() { return PackageWriter(PackageWriter::Bytes(bytes_.data(), pkg::kPackageSize)); }
  void setOptions(const Options& options) {
    PackageWriter w = writer();
    for (int n = 1; n <= pkg::kOptionCount; ++n) w.setOptionChar(n, '0');
    for (auto [n, c] : options) w.setOptionChar(n, c);
  }

  // Runs the startup sequence (the main window's construction).
  TTarvoMain& start(std::vector<std::string> args = {}) {
    for (size_t i = 0; i < drives.size(); ++i) {
      sim::DriveConfig c;
      c.vendor = drives[i].vendor;
      c.product = drives[i].product;
      c.revision = drives[i].revision;
      sim::releaseDriveKeys(c);
      if (drives[i].tune) drives[i].tune(c);
      sim::ScsiBusEntry entry;
      entry.address = {1, 0, uint8_t(i), 0};
      simDrives.push_back(&system.addScsiDrive(std::string(1, char('D' + i)) + ":\\", c, entry));
    }
    StartupEnvironment env{std::move(args), PackageWriter::Bytes(bytes_.data(), pkg::kPackageSize),
                           [this](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
                             ++hostsMade;
                             if (realLookingHosts) return std::make_unique<RealLookingSimHost>(system.scsiBus());
                             return std::make_unique<sim::SimScsiHost>(system.scsiBus());
                           },
                           memoryFileReader(files),
                           updateHook, wizardHook, mtkDriverFactory, serialDriverFactory, deviceNote};
    if (prepareEnvironment) prepareEnvironment(env);
    main = std::make_unique<TTarvoMain>(std::move(env));
    ui::application().setMainForm(main.get());
    return *main;
  }

  // The window would be shown: no termination asked and the main form shown.
  bool windowShown() const { return !ui::application().terminated() && ui::application().showMainForm; }
  // Modal forms and boxes the user saw.
  std::vector<ui::FormView> dialogs() const {
    std::vector<ui::FormView> v;
    for (const auto& f : tk.transcript())
      if (f.event != "show") v.push_back(f);
    return v;
  }

  ScopedVirtualClock clock;
  ui::HeadlessToolkit tk;
  FakeSystemServices fake;
  std::vector<SimDrive> drives;
  MemoryFiles files;
  sim::SimSystem system;
  int hostsMade = 0;
  bool realLookingHosts = false;
  std::function<void(TTarvoMain&)> updateHook;
  std::function<void(TTarvoMain&)> wizardHook;
  MtkDriverFactory mtkDriverFactory;
  SerialDriverFactory serialDriverFactory;
  std::string deviceNote;  // the device message's second line
  // Changes the environment before the window is made (as the entry's
  // diagnostic switches do).
  std::function<void(StartupEnvironment&)> prepareEnvironment;
  std::vector<sim::OpticalDrive*> simDrives;  // in the order of `drives`
  std::unique_ptr<TTarvoMain> main;

 private:
  std::vector<uint8_t> bytes_;
  ScopedSystemServices services_;
};

}  // namespace tarvo::test
