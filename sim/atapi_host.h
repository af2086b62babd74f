// The SCSI host of AtapiDevice over simulated drives: either a simulated
// system's SCSI bus (the roots the Windows scan would list, with their scan
// outcomes) or a plain list of slots, each a ScsiTarget at a root and address.
// It reports itself as simulated, so the program knows no real drive stands
// behind it.
#pragma once
#include <string>
#include <vector>

#include "atapi/scsi_host.h"
#include "sim/scsi_bus.h"
#include "sim/scsi_target.h"

namespace tarvo::sim {

struct SimDriveSlot {
  std::string root;               // "D:\" as the system would list it (may be empty)
  ScsiTarget* target = nullptr;   // the drive; not owned
  // How the scan sees this slot.
  ProbeResult probe = ProbeResult::Addressed;
  tarvo::ScsiAddress address{0, 0, 0, 0};
  uint32_t openError = 0;         // for OpenFailed, and for a later open when set
};

class SimScsiHost : public ScsiHost {
 public:
  explicit SimScsiHost(std::vector<SimDriveSlot> slots) : slots_(std::move(slots)) {}
  // Over a bus (not owned): every scan reads the bus as it is then; only its
  // CD/DVD roots are candidates, in the bus's order.
  explicit SimScsiHost(ScsiBus& bus) : bus_(&bus) {}

  // Makes later opens of slot `index` fail with `error` (0: succeed again).
  void setOpenError(size_t index, uint32_t error) { slots_.at(index).openError = error; }  // slot mode
  // The CDB and direction of every command carried, in order.
  struct Sent {
    size_t slot;
    std::array<uint8_t, 12> cdb;
    ScsiDirection direction;
    uint32_t length;
  };
  const std::vector<Sent>& sent() const { return sent_; }
  void clearSent() { sent_.clear(); }

  std::vector<ScsiProbe> scan(size_t maxDrives) override;
  bool open(uint32_t key, const DriveRecord& record, uint32_t& osError) override;
  void close() override { open_ = -1; }
  bool isOpen() const override { return open_ >= 0; }
  ScsiResult execute(const tarvo::ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction, uint8_t* data,
                     uint32_t length, uint32_t timeoutSeconds) override;
  bool isSimulated() const override { return true; }

 private:
  std::vector<SimDriveSlot> slots_;
  std::vector<size_t> busIndex_;  // bus entry of each slot (bus mode)
  ScsiBus* bus_ = nullptr;
  std::vector<Sent> sent_;
  int open_ = -1;
};

}  // namespace tarvo::sim
