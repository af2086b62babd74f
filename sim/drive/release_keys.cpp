// Kept in its own file so that only runs which stand in for real drives link
// the release data.
#include "release/release_data.h"
#include "sim/drive/drive_config.h"

namespace tarvo::sim {

void releaseDriveKeys(DriveConfig& config) {
  config.handshakeMasks = release::handshakeMasks();
  config.accessCode = std::string(release::downloadAccessCode());
}

}  // namespace tarvo::sim
