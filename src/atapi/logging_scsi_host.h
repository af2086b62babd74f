// A SCSI host that writes every command it carries to the command log, then
// hands it to the host it wraps unchanged. The data phase is never logged
// (only its direction and length), and the access code in the model-specific
// download-mode entry is masked.
#pragma once
#include <memory>

#include "atapi/scsi_host.h"
#include "os/command_log.h"

namespace tarvo {

// The command-block bytes the log never shows: bytes 2..10 of the drive
// maker's download-mode entry (opcode F0h), which carry the release's access
// code.
inline constexpr uint8_t kDownloadModeEntryOpcode = 0xF0;
inline constexpr size_t kAccessCodeFirst = 2;
inline constexpr size_t kAccessCodeEnd = 11;

// The CDB as the log shows it.
std::string loggedCdb(const uint8_t cdb[12]);

// Wraps `inner`; `log` must outlive the result.
std::unique_ptr<ScsiHost> makeLoggingScsiHost(std::unique_ptr<ScsiHost> inner, CommandLog& log);

}  // namespace tarvo
