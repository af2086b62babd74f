// Windows NT line: SCSI pass-through on the "\\.\X:" handles of the CD/DVD
// drive roots.
#pragma once
#include <string>
#include <vector>

#include "atapi/scsi_host.h"
#include "atapi/win32/win32_scsi_api.h"

namespace tarvo {

class PassThroughHost : public ScsiHost {
 public:
  explicit PassThroughHost(const Win32ScsiApi& api = systemWin32ScsiApi());
  ~PassThroughHost() override;

  // Every root of GetLogicalDriveStringsA whose type is DRIVE_CDROM (at most
  // maxDrives), each probed with CreateFileA and IOCTL_SCSI_GET_ADDRESS.
  std::vector<ScsiProbe> scan(size_t maxDrives) override;
  // Opens "\\.\" + the first two characters of the record's root.
  bool open(uint32_t key, const DriveRecord& record, uint32_t& osError) override;
  void close() override;
  bool isOpen() const override { return device_ != INVALID_HANDLE_VALUE; }
  // One IOCTL_SCSI_PASS_THROUGH_DIRECT with the 80-byte request block: OsError
  // when the control call fails, Status for a SCSI status other than GOOD, else
  // Good with DataTransferLength as returned.
  ScsiResult execute(const ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction, uint8_t* data,
                     uint32_t length, uint32_t timeoutSeconds) override;

 private:
  HANDLE openRoot(const char* root);

  const Win32ScsiApi& api_;
  HANDLE device_ = INVALID_HANDLE_VALUE;
  PassThroughRequest request_{};
};

}  // namespace tarvo
