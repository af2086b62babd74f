// The texts of the startup sequence and of the main window in the three
// languages (1 Traditional Chinese, 2 Japanese, anything else English), as
// UTF-8. The toolkit shows them whatever the system's code page is.
#pragma once
#include <cstdint>
#include <string>

namespace tarvo::texts {

// Window texts of the translation.
const char* selectDrive(int32_t lang);      // Label1
const char* updatedFromStart(int32_t lang); // lblUpdateMsg at startup
const char* to(int32_t lang);               // lblTo
const char* message(int32_t lang);          // lblMsg
const char* update(int32_t lang, bool start);  // cmdUpdate: "Start" or "Update"
const char* close(int32_t lang);            // cmdClose

// Selection states of cboDrivesChange.
const char* notAllowed(int32_t lang);
const char* willBeUpdated(int32_t lang);
inline constexpr const char* kAlreadyLatest =
    "This drive already has the latest firmware and does not need to be updated.";

// Messages of the startup sequence.
const char* battery(int32_t lang);
const char* noFirmware(int32_t lang);
const char* deviceText(int32_t lang);
const char* deviceCaption(int32_t lang);
const char* accessText(int32_t lang);     // languages 1 and other (2 shows TInvalidUser)
const char* accessCaption(int32_t lang);

// Built texts: M is the package's model name, L the drive list text.
std::string noMatch(int32_t lang, const std::string& model, const std::string& list);
std::string notice(int32_t lang, const std::string& model, bool thirdItem);
std::string preparation(int32_t lang);

}  // namespace tarvo::texts
