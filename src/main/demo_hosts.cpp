// tarvo-demo: three simulated drives instead of the system's, so the program
// can be run end to end without hardware. Two identify as the MERU
// DVD RW QT-M41B of the demo release (revisions UFY5 and UFY8), one as another
// maker's drive, which the demo package does not fit.
#include <memory>

#include "main/entry.h"
#include "sim/atapi_host.h"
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
      sim::releaseDriveKeys(c);
      sim::ScsiBusEntry entry;
      entry.address = {1, 0, target, 0};
      s->addScsiDrive(root, c, entry);
    };
    addDrive("D:\\", "MERU", "DVD RW QT-M41B", "UFY5", 0);
    addDrive("E:\\", "MERU", "DVD RW QT-M41B", "UFY8", 1);
    addDrive("F:\\", "KORVANEX", "DVD RW DRIVE", "1.00", 2);
    return s;
  }();
  return *system;
}

}  // namespace

ScsiHostFactory programScsiHosts() {
  return [](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
    return std::make_unique<sim::SimScsiHost>(demoSystem().scsiBus());
  };
}

}  // namespace tarvo
