#include "sg_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarvo::qemu {

int openDrive(const std::string& node) { return ::open(node.c_str(), O_RDONLY | O_NONBLOCK); }

namespace {
SgReply run(int fd, const std::vector<uint8_t>& cdb, int direction, uint32_t length) {
  SgReply reply;
  reply.data.assign(length, 0);
  std::vector<uint8_t> command(cdb);
  uint8_t sense[32]{};
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.dxfer_direction = direction;
  io.cmd_len = uint8_t(command.size());
  io.cmdp = command.data();
  io.dxfer_len = length;
  io.dxferp = length ? reply.data.data() : nullptr;
  io.mx_sb_len = sizeof sense;
  io.sbp = sense;
  io.timeout = 10000;
  reply.ioctlResult = ioctl(fd, SG_IO, &io);
  if (reply.ioctlResult != 0) {
    reply.error = errno;
    return reply;
  }
  reply.status = io.status;
  reply.hostStatus = uint8_t(io.host_status);
  reply.driverStatus = uint8_t(io.driver_status);
  reply.transferred = length - uint32_t(io.resid > 0 ? io.resid : 0);
  if (io.sb_len_wr >= 14) {
    reply.senseKey = sense[2] & 0x0F;
    reply.asc = sense[12];
    reply.ascq = sense[13];
  }
  return reply;
}
}  // namespace

SgReply sgIn(int fd, const std::vector<uint8_t>& cdb, uint32_t length) {
  return run(fd, cdb, SG_DXFER_FROM_DEV, length);
}
SgReply sgNoData(int fd, const std::vector<uint8_t>& cdb) { return run(fd, cdb, SG_DXFER_NONE, 0); }

std::vector<std::string> cdromNodes() {
  std::vector<std::string> nodes;
  if (DIR* dir = opendir("/dev")) {
    while (dirent* entry = readdir(dir)) {
      if (std::strncmp(entry->d_name, "sr", 2) == 0) nodes.push_back(std::string("/dev/") + entry->d_name);
    }
    closedir(dir);
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

bool scsiAddress(int fd, SgAddress& address) {
  // SCSI_IOCTL_GET_IDLUN works on sr nodes: id, lun, channel, host in the
  // four bytes of the first word, low byte first.
  struct {
    uint32_t word;
    uint32_t hostUnique;
  } idlun{};
  if (ioctl(fd, SCSI_IOCTL_GET_IDLUN, &idlun) != 0) return false;
  address = {int((idlun.word >> 24) & 0xFF), int((idlun.word >> 16) & 0xFF), int(idlun.word & 0xFF),
             int((idlun.word >> 8) & 0xFF)};
  return true;
}

}  // namespace tarvo::qemu
