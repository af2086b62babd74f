// tarvo: the drives of the system the program runs on.
#include "main/entry.h"
#include "ports/serial_path.h"
#include "app/update_texts.h"
#include "mtk/mtk_driver.h"

namespace tarvo {

ScsiHostFactory programScsiHosts() { return systemScsiHosts(); }
SerialDriverFactory programSerialDrivers() { return serialPathFactory(); }

MtkPathSetup programMtkPath() {
  MtkPathSetup setup;
#ifdef _WIN32
  if (mtkDriverImages().placeholder) {
    // Never installed on a real system: the path cannot be used.
    setup.unavailableNote = texts::kNothingWritten;
    return setup;
  }
  setup.factory = []() -> std::unique_ptr<MtkPathDriver> {
    auto driver = std::make_unique<MtkDriver>();
    driver->PrepareDriver();
    return driver;
  };
#else
  setup.unavailableNote = "The MTK path needs the Windows driver.";
#endif
  return setup;
}

}  // namespace tarvo
