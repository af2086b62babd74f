// A SCSI host that passes everything to another host and keeps a log of every
// command carried and its outcome, so a check can say what reached the drive.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "atapi/scsi_host.h"

namespace tarvo::qemu {

struct SentCommand {
  std::array<uint8_t, 12> cdb{};
  ScsiOutcome outcome = ScsiOutcome::TransportError;
  uint8_t senseKey = 0, asc = 0, ascq = 0;
};

class RecordingHost : public ScsiHost {
 public:
  explicit RecordingHost(std::unique_ptr<ScsiHost> inner) : inner_(std::move(inner)) {}

  std::vector<ScsiProbe> scan(size_t maxDrives) override { return inner_->scan(maxDrives); }
  bool opensDevices() const override { return inner_->opensDevices(); }
  bool open(uint32_t key, const DriveRecord& record, uint32_t& osError) override {
    return inner_->open(key, record, osError);
  }
  void close() override { inner_->close(); }
  bool isOpen() const override { return inner_->isOpen(); }
  bool isSimulated() const override { return inner_->isSimulated(); }
  ScsiResult execute(const ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction, uint8_t* data,
                     uint32_t length, uint32_t timeoutSeconds) override {
    ScsiResult r = inner_->execute(address, cdb, direction, data, length, timeoutSeconds);
    SentCommand sent;
    std::copy(cdb, cdb + 12, sent.cdb.begin());
    sent.outcome = r.outcome;
    if (r.senseLength >= 14) {
      sent.senseKey = r.sense[2] & 0x0F;
      sent.asc = r.sense[12];
      sent.ascq = r.sense[13];
    }
    log.push_back(sent);
    return r;
  }

  std::vector<SentCommand> log;

 private:
  std::unique_ptr<ScsiHost> inner_;
};

}  // namespace tarvo::qemu
