#include "atapi/logging_scsi_host.h"

#include <array>

#include "atapi/drive_record.h"

namespace tarvo {

namespace {

class LoggingScsiHost : public ScsiHost {
 public:
  LoggingScsiHost(std::unique_ptr<ScsiHost> inner, CommandLog& log) : inner_(std::move(inner)), log_(log) {}

  std::vector<ScsiProbe> scan(size_t maxDrives) override { return inner_->scan(maxDrives); }
  bool opensDevices() const override { return inner_->opensDevices(); }
  bool open(uint32_t key, const DriveRecord& record, uint32_t& osError) override {
    // Pass-through hosts name a drive by its root, the others by address.
    drive_ = record.root[0] ? std::string(record.root, 2) : addressText(record);
    return inner_->open(key, record, osError);
  }
  void close() override { inner_->close(); }
  bool isOpen() const override { return inner_->isOpen(); }
  bool isSimulated() const override { return inner_->isSimulated(); }

  ScsiResult execute(const ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction, uint8_t* data,
                     uint32_t length, uint32_t timeoutSeconds) override {
    const double start = CommandLog::clockSeconds();
    const ScsiResult result = inner_->execute(address, cdb, direction, data, length, timeoutSeconds);
    CommandLogLine line;
    line.path = "atapi";
    line.drive = inner_->opensDevices() ? drive_
                                        : std::to_string(address.hostAdapter) + ":" + std::to_string(address.pathId) +
                                              ":" + std::to_string(address.target) + ":" +
                                              std::to_string(address.lun);
    line.command = loggedCdb(cdb);
    line.kindLength = 4;  // the opcode and the byte after it
    line.direction = direction == ScsiDirection::In ? "in" : direction == ScsiDirection::Out ? "out" : "none";
    line.length = length;
    switch (result.outcome) {
      case ScsiOutcome::Good: line.outcome = LoggedOutcome::Good; break;
      case ScsiOutcome::Status:
        line.outcome = result.senseLength >= 14 ? LoggedOutcome::Sense : LoggedOutcome::Status;
        break;
      case ScsiOutcome::TransportError: line.outcome = LoggedOutcome::Transport; break;
      case ScsiOutcome::OsError: line.outcome = LoggedOutcome::OsError; break;
    }
    if (result.outcome == ScsiOutcome::Good || result.outcome == ScsiOutcome::Status) line.status = result.scsiStatus;
    if (line.outcome == LoggedOutcome::Sense)
      line.sense = std::array<uint8_t, 3>{uint8_t(result.sense[2] & 0x0F), result.sense[12], result.sense[13]};
    line.seconds = CommandLog::clockSeconds() - start;
    log_.write(line);
    return result;
  }

 private:
  static std::string addressText(const DriveRecord& r) {
    return std::to_string(r.hostAdapter) + ":" + std::to_string(r.pathId) + ":" + std::to_string(r.target) + ":" +
           std::to_string(r.lun);
  }

  std::unique_ptr<ScsiHost> inner_;
  CommandLog& log_;
  std::string drive_;
};

}  // namespace

std::string loggedCdb(const uint8_t cdb[12]) {
  std::array<bool, 12> masked{};
  if (cdb[0] == kDownloadModeEntryOpcode)
    for (size_t i = kAccessCodeFirst; i < kAccessCodeEnd; ++i) masked[i] = true;
  return hexBytes(std::span<const uint8_t>(cdb, 12), masked);
}

std::unique_ptr<ScsiHost> makeLoggingScsiHost(std::unique_ptr<ScsiHost> inner, CommandLog& log) {
  if (!inner) return nullptr;
  return std::make_unique<LoggingScsiHost>(std::move(inner), log);
}

}  // namespace tarvo
