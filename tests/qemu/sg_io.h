// A minimal SG_IO caller for the guest's plumbing checks: one CDB to one
// device node, the status and fixed-format sense fields back. It stands apart
// from the program's own Linux host so that a fault there cannot hide one here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::qemu {

struct SgReply {
  int ioctlResult = -1;  // 0 when the kernel carried the request
  int error = 0;         // errno when it did not
  uint8_t status = 0xFF;
  uint8_t hostStatus = 0, driverStatus = 0;
  uint8_t senseKey = 0, asc = 0, ascq = 0;
  uint32_t transferred = 0;
  std::vector<uint8_t> data;
};

// Opens `node` read-only and non-blocking (an empty drive opens, the door stays
// unlocked). Returns the descriptor or -1 with errno.
int openDrive(const std::string& node);
SgReply sgIn(int fd, const std::vector<uint8_t>& cdb, uint32_t length);
SgReply sgNoData(int fd, const std::vector<uint8_t>& cdb);

// The /dev/srN nodes present, in name order.
std::vector<std::string> cdromNodes();

struct SgAddress {
  int host = -1, channel = -1, id = -1, lun = -1;
};
bool scsiAddress(int fd, SgAddress& address);

}  // namespace tarvo::qemu
