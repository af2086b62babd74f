#include "sim/system.h"

namespace tarvo::sim {

OpticalDrive& SimSystem::addScsiDrive(const std::string& root, DriveConfig config, ScsiBusEntry entry) {
  drives_.push_back(std::make_unique<OpticalDrive>(std::move(config)));
  entry.root = root;
  entry.driveType = ScsiBusEntry::kDriveCdrom;
  entry.device = drives_.back().get();
  scsiBus_.add(std::move(entry));
  return *drives_.back();
}

void SimSystem::addOtherRoot(const std::string& root, uint32_t driveType) {
  ScsiBusEntry e;
  e.root = root;
  e.driveType = driveType;
  scsiBus_.add(std::move(e));
}

AtaChannel& SimSystem::addAtaChannel(uint16_t base, uint16_t control, AtaChannelConfig config) {
  channels_.push_back(std::make_unique<AtaChannel>(config));
  ports_.map(*channels_.back(), base, control);
  return *channels_.back();
}

OpticalDrive& SimSystem::addAtaDrive(AtaChannel& channel, int position, DriveConfig config,
                                     FlashWindowConfig window) {
  drives_.push_back(std::make_unique<OpticalDrive>(std::move(config)));
  channel.attachAtapi(position, *drives_.back(), window);
  return *drives_.back();
}

}  // namespace tarvo::sim
