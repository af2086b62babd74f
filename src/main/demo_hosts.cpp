// tarvo-demo: simulated drives instead of the system's, so the program can be
// run end to end without hardware. One identifies as the MERU DVD RW QT-M41B of
// the demo release at revision UFY1, one as another maker's drive, which the
// demo package does not fit. A release for the direct port path finds a third
// one on the primary ATA channel: a MERU DVD RW QT-M41B at UFY1 whose serial
// flash (SST25LF080A) sits behind its flash-mode window. A demo build never
// restarts the computer: the restart request is written to the standard error
// and reported as accepted.
#include <cstdio>
#include <memory>

#include "main/entry.h"
#include "mtk/mtk_driver.h"
#include "os/fake/fake_driver_services.h"
#include "os/logging_driver_services.h"
#include "os/system_services.h"
#include "ports/device_manager.h"
#include "ports/port_functions.h"
#include "ports/serial_path.h"
#include "sim/ata/sim_device_manager.h"
#include "sim/ata/sim_port_access.h"
#include "sim/atapi_host.h"
#include "sim/flash/serial_flash.h"
#include "sim/drive/firmware_image.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/parallel_flash.h"
#include "sim/mtk/driver_model.h"
#include "sim/mtk/model_flash.h"
#include "sim/system.h"

namespace tarvo {

namespace {

sim::SimSystem& demoSystem() {
  static sim::SimSystem* system = [] {
    auto* s = new sim::SimSystem;
    auto addDrive = [s](const char* root, const char* vendor, const char* product, const char* revision,
                        uint8_t target) {
      sim::DriveConfig c;
      c.vendor = vendor;
      c.product = product;
      c.revision = revision;
      c.restartMs = 2000;  // a drive boots again about two seconds after a reset
      sim::releaseDriveKeys(c);
      sim::ScsiBusEntry entry;
      entry.address = {1, 0, target, 0};
      s->addScsiDrive(root, c, entry);
    };
    addDrive("D:\\", "MERU", "DVD RW QT-M41B", "UFY1", 0);
    addDrive("E:\\", "KORVANEX", "DVD RW DRIVE", "1.00", 1);
    // The direct port path's drive: master on the primary channel.
    static sim::SerialFlash chip(*sim::findFlashChip("SST25LF080A"));
    sim::DriveConfig ata;
    ata.vendor = "MERU";
    ata.product = "DVD RW QT-M41B";
    ata.revision = "UFY1";
    ata.flashSize = chip.chip().size;
    ata.restartMs = 2000;
    // Register accesses cost no modelled time here: on the real clock each
    // would be a sleep far longer than the microsecond it models.
    sim::AtaChannelConfig channel;
    channel.accessUs = 0;
    sim::AtaChannel& primary = s->addAtaChannel(0x1F0, 0x3F6, channel);
    s->addAtaDrive(primary, 0, ata, sim::FlashWindowConfig{0x72, &chip, true});
    s->addAtaChannel(0x170, 0x376, channel);
    return s;
  }();
  return *system;
}

// The MTK path's computer: the demo drive (MERU DVD RW QT-M41B at UFY1, its
// firmware in a 1 MiB SST39VF080) as master on the primary channel, a hard
// disk as its slave, another maker's drive as master on the secondary
// channel; the MTK driver model on their ports, installed on simulated
// driver services.
struct DemoMtkPc {
  sim::SimSystem system;
  sim::DriverModel model{system, [] {
                           sim::DriverModelConfig c;
                           c.keepLog = false;
                           return c;
                         }()};
  sim::ModelFlash flash;
  std::unique_ptr<sim::ParallelFlash> chip;
  FakeDriverServices services;
  std::vector<uint8_t> sys = std::vector<uint8_t>(kMtkSysSize, 0);
  std::vector<uint8_t> vxd = std::vector<uint8_t>(kMtkVxdSize, 0);

  DemoMtkPc() {
    sim::AtaChannel& primary = system.addAtaChannel(0x1F0, 0x3F6);
    sim::AtaChannel& secondary = system.addAtaChannel(0x170, 0x376);
    sim::DriveConfig meru;
    meru.vendor = "MERU";
    meru.product = "DVD RW QT-M41B";
    meru.revision = "UFY1";
    meru.restartMs = 2000;  // a drive boots again about two seconds after a reset
    sim::OpticalDrive& drive = system.addAtaDrive(primary, 0, meru);
    system.addAtaDisk(primary, 1);
    sim::DriveConfig other;
    system.addAtaDrive(secondary, 0, other);
    chip = std::make_unique<sim::ParallelFlash>(*sim::findFlashChip(0xBF, 0xD8));
    const std::vector<uint8_t> firmware = sim::firmwareImage(0x100000, "MERU", "DVD RW QT-M41B", "UFY1");
    chip->fill(0, firmware);
    model.setFlashChip(0, chip.get());
    model.setDrive(0, &drive);
    model.setFlashHandler(&flash);
    services.temp = "C:\\DEMO\\TEMP\\";
    services.deviceOpener = [this](const std::string& name, const DeviceOpenParameters& p, uint32_t& error) {
      return model.open(name, p, error);
    };
  }
};

// The system's services, but the restart is only reported.
class DemoSystemServices : public SystemServices {
 public:
  explicit DemoSystemServices(SystemServices& real) : real_(real) {}
  bool queryVersion(VersionInfo& info) override { return real_.queryVersion(info); }
  bool queryIsWow64() override { return real_.queryIsWow64(); }
  AdminQuery queryAdministrators() override { return real_.queryAdministrators(); }
  PrivilegeResult enableShutdownPrivilege() override { return PrivilegeResult::Enabled; }
  bool exitWindows(uint32_t flags) override {
    std::fprintf(stderr, "[demo] restart of the computer requested (flags %u); a demo build does not restart\n",
                 unsigned(flags));
    std::fflush(stderr);
    return true;
  }
  PowerStatus queryPowerStatus() override { return real_.queryPowerStatus(); }
  int messageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
    return real_.messageBox(text, caption, flags);
  }

 private:
  SystemServices& real_;
};

}  // namespace

SerialDriverFactory programSerialDrivers() {
  // The port functions and the device manager helper on the simulated PC,
  // installed once before any thread of the program starts.
  static sim::SimPortAccess access(demoSystem().ports());
  static ScopedPortAccess installed(access);
  static sim::SimDeviceManager devices;
  static ScopedDeviceManager devicesInstalled(devices);
  return serialPathFactory();
}

MtkPathSetup programMtkPath() {
  static DemoMtkPc* pc = new DemoMtkPc;
  MtkPathSetup setup;
  setup.factory = []() -> std::unique_ptr<MtkPathDriver> {
    // With a command log, the requests to the driver model are logged too.
    static std::unique_ptr<DriverServices> logged;
    if (!logged && activeCommandLog()) logged = makeLoggingDriverServices(pc->services, *activeCommandLog());
    DriverServices& services = logged ? *logged : static_cast<DriverServices&>(pc->services);
    auto driver = std::make_unique<MtkDriver>(services, systemServices(), MtkDriverImages{pc->sys, pc->vxd, true});
    driver->PrepareDriver();
    return driver;
  };
  return setup;
}

ScsiHostFactory programScsiHosts() {
  // Installed once, before any thread of the program starts.
  static DemoSystemServices services(realSystemServices());
  static ScopedSystemServices installed(services);
  return [](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
    return std::make_unique<sim::SimScsiHost>(demoSystem().scsiBus());
  };
}

}  // namespace tarvo
