// The program's first steps: decode the package's options, refuse a damaged
// package or one without firmware, and end with the exit code of the mode.
// The window, the drive paths and the update run on top of these.
#include "main/entry.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "os/system_services.h"
#include "package/package.h"
#include "package/package_region.h"
#include "package/settings.h"
#include "package/validation.h"

namespace tarvo {

namespace {

bool hasSilentSwitch(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](std::string a) {
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return a == "/S";
  });
}

// "No F/W in executable !" in the package's language.
const char* noFirmwareText(int32_t language) {
  switch (language) {
    case 1: return "執行檔並無韌體檔案存在 !";
    case 2: return "EXE FILEにファムウェアが見つかりません。";
    default: return "No F/W in executable !";
  }
}

}  // namespace

int tarvoMain(const std::vector<std::string>& args) {
  PackageWriter package(packageRegion());
  const bool quiet = hasSilentSwitch(args);
  SystemServices& os = systemServices();

  // A damaged package is refused with a message of its own, in English (the
  // language digit itself may be the bad one). A caller of mode 6 must not
  // read success: 259 unless the mode is readable and not 6.
  PackageProblems problems = validatePackage(package.view());
  const char modeChar = package.view().optionChar(1);
  const int exitForDamage = (modeChar >= '0' && modeChar <= '9' && modeChar != '6') ? 0 : 259;
  if (!problems.empty()) {
    if (!quiet) {
      std::string text = "The firmware package of this program is damaged:\n";
      for (const auto& p : problems) text += "\n" + p.message;
      os.messageBox(text, "Error", mb::kOk | mb::kIconError);
    }
    return exitForDamage;
  }

  GlobalSettings settings;
  decodeSettings(package, settings);
  const int exitCode = settings.mode == 6 ? 259 : 0;
  if (settings.imageCount == 0) {
    if (!quiet) os.messageBox(noFirmwareText(settings.language), "Error", mb::kOk | mb::kIconError);
    return exitCode;
  }
  return exitCode;
}

}  // namespace tarvo
