#include "sim/atapi_host.h"

#include <algorithm>

namespace tarvo::sim {

std::vector<ScsiProbe> SimScsiHost::scan(size_t maxDrives) {
  std::vector<ScsiProbe> probes;
  for (size_t i = 0; i < slots_.size() && probes.size() < maxDrives; ++i) {
    const SimDriveSlot& s = slots_[i];
    ScsiProbe p;
    p.root = s.root;
    p.result = s.probe;
    p.address = s.address;
    p.osError = s.probe == ProbeResult::OpenFailed ? s.openError : 0;
    p.key = uint32_t(i);
    probes.push_back(p);
  }
  return probes;
}

bool SimScsiHost::open(uint32_t key, const DriveRecord&, uint32_t& osError) {
  close();
  if (key >= slots_.size()) {
    osError = 2;  // the file is not found
    return false;
  }
  if (slots_[key].openError != 0) {
    osError = slots_[key].openError;
    return false;
  }
  open_ = int(key);
  return true;
}

ScsiResult SimScsiHost::execute(const tarvo::ScsiAddress&, const uint8_t cdb[12], ScsiDirection direction,
                                uint8_t* data, uint32_t length, uint32_t) {
  ScsiResult result;
  if (open_ < 0) {
    result.outcome = ScsiOutcome::OsError;
    result.osError = 6;  // the handle is invalid
    return result;
  }
  Sent s{size_t(open_), {}, direction, length};
  std::copy(cdb, cdb + 12, s.cdb.begin());
  sent_.push_back(s);
  ScsiTarget* target = slots_[size_t(open_)].target;
  if (!target) return result;  // nothing answers: transport failure
  const ScsiReply reply = target->execute(cdb, DataDirection(uint8_t(direction)), data, length);
  if (reply.transportFailed) return result;
  result.scsiStatus = reply.status;
  result.transferred = std::min(reply.transferred, length);
  if (reply.status == ScsiReply::kGood) {
    result.outcome = ScsiOutcome::Good;
  } else {
    result.outcome = ScsiOutcome::Status;
    std::copy(reply.sense.begin(), reply.sense.end(), result.sense.begin());
    result.senseLength = uint32_t(reply.sense.size());
  }
  return result;
}

}  // namespace tarvo::sim
