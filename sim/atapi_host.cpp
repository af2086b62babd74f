#include "sim/atapi_host.h"

#include <algorithm>

namespace tarvo::sim {

std::vector<ScsiProbe> SimScsiHost::scan(size_t maxDrives) {
  if (bus_) {
    slots_.clear();
    busIndex_.clear();
    for (size_t i = 0; i < bus_->size(); ++i) {
      const ScsiBusEntry& e = bus_->at(i);
      if (e.driveType != ScsiBusEntry::kDriveCdrom) continue;
      SimDriveSlot s;
      s.root = e.root;
      s.target = e.device;
      s.openError = e.openError;
      s.probe = e.openError != 0          ? ProbeResult::OpenFailed
                : e.addressRequestFails   ? ProbeResult::AddressFailed
                : e.addressLengthZero     ? ProbeResult::AddressEmpty
                                          : ProbeResult::Addressed;
      s.address = {int16_t(e.address.portNumber), int16_t(e.address.pathId), int16_t(e.address.targetId),
                   int16_t(e.address.lun)};
      slots_.push_back(s);
      busIndex_.push_back(i);
    }
  }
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
  const uint32_t error = bus_ ? bus_->at(busIndex_[key]).openError : slots_[key].openError;
  if (error != 0) {
    osError = error;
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
  ScsiReply reply;
  if (bus_) {
    reply = bus_->execute(bus_->at(busIndex_[size_t(open_)]), cdb, DataDirection(uint8_t(direction)), data, length);
  } else if (ScsiTarget* target = slots_[size_t(open_)].target) {
    reply = target->execute(cdb, DataDirection(uint8_t(direction)), data, length);
  } else {
    return result;  // nothing answers: transport failure
  }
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
