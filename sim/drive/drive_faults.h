// Faults a test can inject into a simulated optical drive. A rule matches a
// command by opcode (and optionally CDB byte 9, e.g. the WRITE BUFFER commit
// control byte) and/or by its number in the drive's command count.
#pragma once
#include <cstdint>

namespace tarvo::sim {

enum class FaultAction : uint8_t {
  Sense,        // CHECK CONDITION with the rule's sense key/ASC/ASCQ; nothing happens
  Delay,        // the command takes delayMs longer, then runs normally
  NoResponse,   // after delayMs the host sees a transport failure; nothing happens
  CorruptData,  // a data-in reply has byte corruptOffset XOR-ed with corruptXor
  PowerLoss,    // the drive loses power: a flash write under way is cut half way;
                // the drive stays silent for powerOffMs, then boots in its boot state
};

struct FaultRule {
  int opcode = -1;        // -1: any opcode
  int byte9 = -1;         // -1: any; else CDB byte 9 must equal it
  uint64_t atCommand = 0; // 0: any; else only the command with this 1-based number
  uint32_t skip = 0;      // matching commands let through before the rule fires
  uint32_t times = 1;     // how often it fires; 0 = every time
  FaultAction action = FaultAction::Sense;
  uint8_t key = 0x04, asc = 0x44, ascq = 0x00;  // default: hardware failure
  double delayMs = 0;
  uint32_t corruptOffset = 0;
  uint8_t corruptXor = 0x01;
};

}  // namespace tarvo::sim
