#include "atapi/win32/passthrough_host.h"

#include <algorithm>
#include <cstring>

#include "atapi/drive_record.h"

namespace tarvo {

PassThroughHost::PassThroughHost(const Win32ScsiApi& api) : api_(api) {}

PassThroughHost::~PassThroughHost() { close(); }

HANDLE PassThroughHost::openRoot(const char* root) {
  char path[8] = "\\\\.\\";
  path[4] = root[0];
  path[5] = root[0] ? root[1] : 0;
  path[6] = 0;
  return api_.createFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}

std::vector<ScsiProbe> PassThroughHost::scan(size_t maxDrives) {
  std::vector<ScsiProbe> probes;
  const DWORD needed = api_.getLogicalDriveStrings(0, nullptr);
  if (needed == 0) return probes;
  // Zeroed, with room for the list's final terminator even if the system
  // reports one byte short.
  std::vector<char> roots(size_t(needed) + 2, 0);
  const DWORD got = api_.getLogicalDriveStrings(needed, roots.data());
  if (got == 0 || got > needed) return probes;
  for (const char* root = roots.data(); *root && probes.size() < maxDrives; root += std::strlen(root) + 1) {
    if (api_.getDriveType(root) != DRIVE_CDROM) continue;
    ScsiProbe p;
    p.root.assign(root, std::min<size_t>(std::strlen(root), 8));
    p.key = uint32_t(probes.size());
    HANDLE h = openRoot(root);
    if (h == INVALID_HANDLE_VALUE) {
      p.result = ProbeResult::OpenFailed;
      p.osError = api_.getLastError();
    } else {
      SCSI_ADDRESS address{};
      DWORD returned = 0;
      if (api_.deviceIoControl(h, kIoctlScsiGetAddress, &address, sizeof address, &address, sizeof address,
                               &returned, nullptr)) {
        if (address.Length != 0) {
          p.result = ProbeResult::Addressed;
          p.address = {int16_t(address.PortNumber), int16_t(address.PathId), int16_t(address.TargetId),
                       int16_t(address.Lun)};
        } else {
          p.result = ProbeResult::AddressEmpty;
        }
      } else {
        p.result = ProbeResult::AddressFailed;
      }
      api_.closeHandle(h);
    }
    probes.push_back(p);
  }
  return probes;
}

bool PassThroughHost::open(uint32_t, const DriveRecord& record, uint32_t& osError) {
  close();
  device_ = openRoot(record.root);
  if (device_ == INVALID_HANDLE_VALUE) {
    osError = api_.getLastError();
    return false;
  }
  return true;
}

void PassThroughHost::close() {
  if (device_ != INVALID_HANDLE_VALUE) api_.closeHandle(device_);
  device_ = INVALID_HANDLE_VALUE;
}

ScsiResult PassThroughHost::execute(const ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction,
                                    uint8_t* data, uint32_t length, uint32_t timeoutSeconds) {
  ScsiResult result;
  if (device_ == INVALID_HANDLE_VALUE) {
    result.outcome = ScsiOutcome::OsError;
    result.osError = ERROR_INVALID_HANDLE;
    return result;
  }
  PassThroughRequest& r = request_;
  std::memset(&r, 0, sizeof r);
  r.sptd.Length = sizeof(SCSI_PASS_THROUGH_DIRECT);
  r.sptd.PathId = UCHAR(address.hostAdapter);
  r.sptd.TargetId = UCHAR(address.target);
  r.sptd.Lun = 0;
  r.sptd.CdbLength = 12;
  r.sptd.SenseInfoLength = sizeof r.sense;
  r.sptd.DataIn = UCHAR(direction);
  r.sptd.DataTransferLength = length;
  r.sptd.TimeOutValue = timeoutSeconds;
  r.sptd.DataBuffer = (length == 0 || direction == ScsiDirection::None) ? nullptr : data;
  r.sptd.SenseInfoOffset = offsetof(PassThroughRequest, sense);
  std::memcpy(r.sptd.Cdb, cdb, 12);
  DWORD returned = 0;
  if (!api_.deviceIoControl(device_, kIoctlScsiPassThroughDirect, &r, sizeof r, &r, sizeof r, &returned, nullptr)) {
    result.outcome = ScsiOutcome::OsError;
    result.osError = api_.getLastError();
    return result;
  }
  result.scsiStatus = r.sptd.ScsiStatus;
  std::memcpy(result.sense.data(), r.sense, sizeof r.sense);
  result.senseLength = std::min<uint32_t>(r.sptd.SenseInfoLength, sizeof r.sense);
  if (r.sptd.ScsiStatus == 0) {
    result.outcome = ScsiOutcome::Good;
    result.transferred = std::min<uint32_t>(r.sptd.DataTransferLength, length);
  } else {
    result.outcome = ScsiOutcome::Status;
  }
  return result;
}

}  // namespace tarvo
