// Driver services whose devices write every request to the command log: the
// control code, the first bytes of the request block (the port, address or
// offset words: never the 128-byte data of a page write), the reply length,
// whether the system accepted it and the reply's status byte. Everything
// else is handed to the services it wraps unchanged.
#pragma once
#include <memory>

#include "os/command_log.h"
#include "os/driver_services.h"

namespace tarvo {

// Bytes of a request block that the log shows.
inline constexpr size_t kLoggedRequestBytes = 8;

// Wraps `inner`; both `inner` and `log` must outlive the result.
std::unique_ptr<DriverServices> makeLoggingDriverServices(DriverServices& inner, CommandLog& log);
// Wraps one open device.
std::unique_ptr<DriverDevice> makeLoggingDriverDevice(std::unique_ptr<DriverDevice> inner, std::string name,
                                                      CommandLog& log);

}  // namespace tarvo
