// What the diagnostic switches set up around one run of the program: the
// command log (its file created before anything is sent to a drive, the SCSI
// hosts and the driver services wrapped so that every command is logged,
// the direct port path's lines switched on) and the check run in place of the
// update. Without the switches nothing is wrapped and nothing changes.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/frmtarvo.h"
#include "os/command_log.h"
#include "os/driver_services.h"

namespace tarvo {

class DiagnosticRun {
 public:
  DiagnosticRun() = default;
  ~DiagnosticRun();
  DiagnosticRun(const DiagnosticRun&) = delete;
  DiagnosticRun& operator=(const DiagnosticRun&) = delete;

  // Reads the switches in env.args and prepares `env` for them. False, with
  // the message for the user in `error`, when the log file cannot be created;
  // nothing has been sent to a drive then.
  bool start(StartupEnvironment& env, std::string& error);

  CommandLog* log() const { return log_.get(); }
  bool checking() const { return checking_; }

 private:
  std::unique_ptr<CommandLog> log_;
  std::optional<ScopedCommandLog> activeLog_;
  std::unique_ptr<DriverServices> services_;
  std::optional<ScopedDriverServices> activeServices_;
  bool checking_ = false;
};

}  // namespace tarvo
