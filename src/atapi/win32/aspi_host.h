// Windows 9x line: the ASPI manager ("WNASPI32"). Drives are addressed by host
// adapter, target and LUN; nothing is opened.
#pragma once
#include <vector>

#include "atapi/scsi_host.h"
#include "atapi/system_scsi_host.h"
#include "atapi/win32/win32_scsi_api.h"

namespace tarvo {

class AspiHost : public ScsiHost {
 public:
  // Loads the manager and checks its support information; every failure is
  // shown through messageBox, after which the host lists no drive.
  AspiHost(const Win32ScsiApi& api, ScsiHostMessageBox messageBox);
  ~AspiHost() override;

  bool ready() const { return send_ != nullptr; }
  // Host adapter inquiries, then a device type request for every target 0..15
  // and LUN 0..7 of every adapter; CD-ROM devices (type 5) are listed.
  std::vector<ScsiProbe> scan(size_t maxDrives) override;
  bool opensDevices() const override { return false; }
  bool open(uint32_t, const DriveRecord&, uint32_t&) override { return true; }
  void close() override {}
  bool isOpen() const override { return false; }
  // One SRB_ExecSCSICmd: Good for SRB status 01h, Status when the target
  // returned a status (sense in SenseArea), TransportError otherwise (also
  // when the request is still pending after the time-out).
  ScsiResult execute(const ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction, uint8_t* data,
                     uint32_t length, uint32_t timeoutSeconds) override;

 private:
  void unload();
  uint8_t send(uint8_t* srb);

  const Win32ScsiApi& api_;
  HMODULE module_ = nullptr;
  aspi::SupportInfoFn supportInfo_ = nullptr;
  aspi::SendCommandFn send_ = nullptr;
  alignas(8) uint8_t request_[aspi::kExecSize]{};
};

}  // namespace tarvo
