#include "app/diagnostic_run.h"

#include "app/check_run.h"
#include "atapi/logging_scsi_host.h"
#include "os/logging_driver_services.h"

namespace tarvo {

DiagnosticRun::~DiagnosticRun() {
  // The services and the log go in the reverse order of their installation.
  activeServices_.reset();
  services_.reset();
  activeLog_.reset();
}

bool DiagnosticRun::start(StartupEnvironment& env, std::string& error) {
  const DiagnosticSwitches switches = diagnosticSwitches(env.args);
  if (switches.log) {
    log_ = CommandLog::create(switches.logFile, error);
    if (!log_) return false;
    activeLog_.emplace(log_.get());
    if (env.scsiHostFactory) {
      env.scsiHostFactory = [inner = std::move(env.scsiHostFactory), log = log_.get()](const AtapiPlatform& p) {
        return makeLoggingScsiHost(inner(p), *log);
      };
    }
    // The MTK driver opens its device through the process's driver services.
    services_ = makeLoggingDriverServices(driverServices(), *log_);
    activeServices_.emplace(*services_);
  }
  if (switches.check) {
    checking_ = true;
    env.updateHook = [hosts = env.scsiHostFactory](TTarvoMain& window) { runCheck(window, hosts); };
  }
  return true;
}

}  // namespace tarvo
