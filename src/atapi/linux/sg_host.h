// Linux: SG_IO on the optical drives' block nodes (/dev/sr0, /dev/sr1 ...),
// each drive once. Nodes are opened read-write and non-blocking, so a drive
// without a disc opens and its door stays unlocked. The SCSI address (host,
// channel, id, LUN) comes from SCSI_IOCTL_GET_IDLUN; there are no drive roots.
#pragma once
#include <string>
#include <vector>

#include "atapi/scsi_host.h"

namespace tarvo {

class SgScsiHost : public ScsiHost {
 public:
  // devDir: where the sr nodes live (a test may point it elsewhere).
  explicit SgScsiHost(std::string devDir = "/dev");
  ~SgScsiHost() override;

  // The sr nodes in numeric order; a node that cannot be opened is reported
  // with a Windows-style error code (5 for a permission error).
  std::vector<ScsiProbe> scan(size_t maxDrives) override;
  bool open(uint32_t key, const DriveRecord& record, uint32_t& osError) override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }
  // One SG_IO request: OsError when the ioctl itself fails, TransportError for
  // a host or driver failure (time-out included), Status for a SCSI status
  // other than GOOD (sense beside it), else Good with the residual subtracted.
  ScsiResult execute(const ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction, uint8_t* data,
                     uint32_t length, uint32_t timeoutSeconds) override;

  // The system error code the program reports for an errno value.
  static uint32_t errorCode(int err);

 private:
  std::string devDir_;
  std::vector<std::string> nodes_;
  int fd_ = -1;
};

}  // namespace tarvo
