// TTarvoMain: the main window. Its construction is the startup sequence (see
// frmtarvo_startup.cpp): options, battery, translation, command line, access
// path, rights, drive list and startup notice; any step may end the program
// before the window shows. The handlers are in frmtarvo_handlers.cpp, the
// design and translation in frmtarvo_design.cpp.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/drive_list.h"
#include "atapi/atapi_device.h"
#include "atapi/scsi_host.h"
#include "os/os_info.h"
#include "package/package.h"
#include "package/package_layout.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

// Makes the SCSI host of the ATAPI path (the system's in the program, a
// simulator's in tests and demo builds); null when none can be made.
using ScsiHostFactory = std::function<std::unique_ptr<ScsiHost>(const AtapiPlatform&)>;

struct StartupEnvironment {
  std::vector<std::string> args;           // command line without the program name
  std::span<uint8_t, pkg::kPackageSize> package;
  ScsiHostFactory scsiHostFactory;
  FileReader fileReader = readFileFromDisk;
  // What cmdUpdateClick runs (the update run), and the wizard front-end of
  // mode 2; both may be empty.
  std::function<void(class TTarvoMain&)> updateHook;
  std::function<void(class TTarvoMain&)> wizardHook;
};

class TTarvoMain : public ui::Form {
 public:
  explicit TTarvoMain(StartupEnvironment env, ui::Form* owner = nullptr);
  ~TTarvoMain() override;

  // Controls, in declaration order.
  ui::ComboBox& cboDrives;
  ui::ProgressBar& pbar;
  ui::Bevel& Bevel1;
  ui::Label& Label1;
  ui::Label& lblMsg;
  ui::Label& lblPercent;
  ui::Timer& tmr;
  ui::Label& lblNewFW;
  ui::Label& lblTo;
  ui::Label& lblUpdateMsg;
  ui::Button& cmdUpdate;
  ui::Button& cmdClose;
  ui::Label& lblOldFW;
  ui::Timer& tmrCloseMsg;

  // Handlers.
  void FormCreate() {}
  void FormShow();
  void FormPaint();
  void FormDestroy();
  void cboDrivesChange();
  void cmdCloseClick();
  void tmrCloseMsgTimer();
  // The Update command. The update run is not part of this window yet: it
  // calls `updateHook` when one is set and does nothing otherwise.
  void cmdUpdateClick();
  std::function<void(TTarvoMain&)> updateHook;
  // The wizard front-end of mode 2, called from FormPaint; nothing yet.
  std::function<void(TTarvoMain&)> wizardHook;
  // The progress timer of the update run (not part of this window yet).
  void tmrTimer() {}

  // Callbacks of the MTK and direct port flash sequences: any thread may call
  // them; the values are handed to the window thread.
  void onProgress(int32_t percent);
  void onMessage(const std::string& text);

  // Stores the caption of the box about to be shown and starts tmrCloseMsg,
  // when message boxes close themselves (modes 4 and 6).
  void armAutoClose(const std::string& caption);

  // Fields.
  std::unique_ptr<AtapiDevice> enumDevice;
  OSInfo osInfo;
  std::string driveListText;
  std::array<int32_t, kDriveListEntries> entryIndex{};
  std::array<std::unique_ptr<uint8_t[]>, 16> slotImage;
  std::string autoCloseCaption;
  int32_t exitCode = 0;
  uint8_t updateDone = 0;
  // The startup asked for termination (also when a bad command-line argument
  // did, and the sequence went on); an update must not start afterwards.
  bool terminationRequested = false;
  CommandLine commandLine;
  DriveList driveList;

  PackageWriter& package() { return package_; }
  // The records of the active path (empty when its object does not exist).
  PathRecords pathRecords();
  // Runs listDrives over the active path and fills cboDrives.
  void listDrives();
  int countFittingDrives();

 private:
  void design();
  void translate(int32_t lang);
  void startup();
  void endProgram();
  bool openAccessPath();
  PackageWriter package_;
  StartupEnvironment env_;
};

// The callbacks through the window stored in globalSettings.mainWindow.
void mainWindowProgress(int32_t percent);
void mainWindowMessage(const std::string& text);

}  // namespace tarvo
