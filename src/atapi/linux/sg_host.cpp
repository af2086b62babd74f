#include "atapi/linux/sg_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "atapi/system_scsi_host.h"

namespace tarvo {

namespace {

// "sr<digits>" gives its number; anything else -1.
long srNumber(const char* name) {
  if (std::strncmp(name, "sr", 2) != 0 || name[2] == 0) return -1;
  long n = 0;
  for (const char* p = name + 2; *p; ++p) {
    if (*p < '0' || *p > '9' || n > 100000) return -1;
    n = n * 10 + (*p - '0');
  }
  return n;
}

int openNode(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }

}  // namespace

SgScsiHost::SgScsiHost(std::string devDir) : devDir_(std::move(devDir)) {}

SgScsiHost::~SgScsiHost() { close(); }

uint32_t SgScsiHost::errorCode(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return 5;     // access denied
    case ENOENT: return 2;    // not found
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return 21;  // device not ready
    case EBUSY: return 170;   // in use
    default: return 31;       // the device does not work
  }
}

std::vector<ScsiProbe> SgScsiHost::scan(size_t maxDrives) {
  std::vector<std::pair<long, std::string>> found;
  if (DIR* dir = ::opendir(devDir_.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const long n = srNumber(e->d_name);
      if (n >= 0) found.emplace_back(n, e->d_name);
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end());
  nodes_.clear();
  std::vector<ScsiProbe> probes;
  for (const auto& [n, name] : found) {
    if (probes.size() >= maxDrives) break;
    ScsiProbe p;
    p.key = uint32_t(nodes_.size());
    nodes_.push_back(devDir_ + "/" + name);
    const int fd = openNode(nodes_.back());
    if (fd < 0) {
      p.result = ProbeResult::OpenFailed;
      p.osError = errorCode(errno);
    } else {
      int idlun[2] = {0, 0};
      if (::ioctl(fd, SCSI_IOCTL_GET_IDLUN, idlun) == 0) {
        p.result = ProbeResult::Addressed;
        const uint32_t v = uint32_t(idlun[0]);
        p.address.target = int16_t(v & 0xFF);
        p.address.lun = int16_t((v >> 8) & 0xFF);
        p.address.pathId = int16_t((v >> 16) & 0xFF);
        p.address.hostAdapter = int16_t((v >> 24) & 0xFF);
      } else {
        p.result = ProbeResult::AddressFailed;
      }
      ::close(fd);
    }
    probes.push_back(p);
  }
  return probes;
}

bool SgScsiHost::open(uint32_t key, const DriveRecord&, uint32_t& osError) {
  close();
  if (key >= nodes_.size()) {
    osError = 2;
    return false;
  }
  fd_ = openNode(nodes_[key]);
  if (fd_ < 0) {
    osError = errorCode(errno);
    return false;
  }
  return true;
}

void SgScsiHost::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

ScsiResult SgScsiHost::execute(const ScsiAddress&, const uint8_t cdb[12], ScsiDirection direction, uint8_t* data,
                               uint32_t length, uint32_t timeoutSeconds) {
  ScsiResult result;
  if (fd_ < 0) {
    result.outcome = ScsiOutcome::OsError;
    result.osError = 6;
    return result;
  }
  uint8_t command[12];
  std::memcpy(command, cdb, sizeof command);
  sg_io_hdr_t io;
  std::memset(&io, 0, sizeof io);
  io.interface_id = 'S';
  io.cmd_len = sizeof command;
  io.cmdp = command;
  io.mx_sb_len = uint8_t(result.sense.size());
  io.sbp = result.sense.data();
  if (direction == ScsiDirection::None || length == 0 || !data) {
    io.dxfer_direction = SG_DXFER_NONE;
  } else {
    io.dxfer_direction = direction == ScsiDirection::In ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV;
    io.dxfer_len = length;
    io.dxferp = data;
  }
  const uint64_t ms = uint64_t(timeoutSeconds) * 1000u;
  io.timeout = ms > UINT_MAX ? UINT_MAX : unsigned(ms);

  if (::ioctl(fd_, SG_IO, &io) < 0) {
    result.outcome = ScsiOutcome::OsError;
    result.osError = errorCode(errno);
    result.sense.fill(0);
    return result;
  }
  result.senseLength = std::min<uint32_t>(io.sb_len_wr, uint32_t(result.sense.size()));
  result.scsiStatus = io.status;
  constexpr unsigned kDriverSense = 0x08;
  if (io.host_status != 0 || (io.driver_status & ~kDriverSense) != 0) {
    result.outcome = ScsiOutcome::TransportError;
  } else if (io.status != 0) {
    result.outcome = ScsiOutcome::Status;
  } else {
    result.outcome = ScsiOutcome::Good;
    const int resid = io.resid < 0 ? 0 : io.resid;
    result.transferred = io.dxfer_len > uint32_t(resid) ? io.dxfer_len - uint32_t(resid) : 0;
  }
  return result;
}

std::unique_ptr<ScsiHost> makeSystemScsiHost(const AtapiPlatform&, ScsiHostMessageBox) {
  return std::make_unique<SgScsiHost>();
}

}  // namespace tarvo
