// One line of a simulated drive's command log.
#pragma once
#include <array>
#include <cstdint>
#include <thread>

#include "sim/scsi_target.h"

namespace tarvo::sim {

struct CommandRecord {
  uint64_t number = 0;  // 1-based count of commands the drive received
  std::array<uint8_t, 12> cdb{};
  DataDirection direction = DataDirection::None;
  uint32_t length = 0;  // the host's data length
  bool transportFailed = false;
  uint8_t status = 0;
  uint8_t key = 0, asc = 0, ascq = 0;
  uint32_t transferred = 0;
  double atSeconds = 0;   // process clock time when the command arrived
  double endSeconds = 0;  // process clock time when the answer went back
  // A "becoming ready" answer (02/04/01) from a restart or a spin-up: the
  // process clock time at which that state ends; negative otherwise.
  double readySeconds = -1;
  std::thread::id thread;  // the thread that sent the command

  uint8_t opcode() const { return cdb[0]; }
};

}  // namespace tarvo::sim
