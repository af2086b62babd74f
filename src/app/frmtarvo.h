// TTarvoMain: the main window. Its construction is the startup sequence (see
// frmtarvo_startup.cpp): options, battery, translation, command line, access
// path, rights, drive list and startup notice; any step may end the program
// before the window shows. The handlers are in frmtarvo_handlers.cpp, the
// design and translation in frmtarvo_design.cpp. An update batch is an
// UpdateBatch (update/update_batch.h); the window chooses its drives, asks the
// questions, prepares the drives and shows what the batch reports.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/drive_list.h"
#include "atapi/atapi_device.h"
#include "atapi/scsi_host.h"
#include "os/os_info.h"
#include "package/language.h"
#include "package/mode_rules.h"
#include "package/package.h"
#include "package/package_layout.h"
#include "package/settings.h"
#include "ui/control.h"
#include "ui/form.h"
#include "update/image_preparation.h"
#include "update/path_drivers.h"
#include "update/update_batch.h"

namespace tarvo {

// Makes the SCSI host of the ATAPI path (the system's in the program, a
// simulator's in tests and demo builds); null when none can be made.
using ScsiHostFactory = std::function<std::unique_ptr<ScsiHost>(const AtapiPlatform&)>;

struct StartupEnvironment {
  std::vector<std::string> args;           // command line without the program name
  std::span<uint8_t, pkg::kPackageSize> package;
  ScsiHostFactory scsiHostFactory;
  FileReader fileReader = readFileFromDisk;
  // Replaces the update run of cmdUpdateClick when set (tests of the
  // starters), and the wizard front-end of mode 2; both may be empty.
  std::function<void(class TTarvoMain&)> updateHook;
  std::function<void(class TTarvoMain&)> wizardHook;
  // The MTK and direct port path objects; empty: the path cannot be opened.
  MtkDriverFactory mtkDriverFactory;
  SerialDriverFactory serialDriverFactory;
  // A second line for the device message when the path's object cannot be
  // made (a build without the MTK driver, or a system that has none).
  std::string deviceNote;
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
  // The Update command: one update batch (frmtarvo_update.cpp). Refused
  // while a batch is under way or after startup asked for termination.
  void cmdUpdateClick();
  std::function<void(TTarvoMain&)> updateHook;
  // The wizard front-end of mode 2, created by FormPaint (wizard/wizard_host.h).
  std::function<void(TTarvoMain&)> wizardHook;
  // The time-based progress of an ATAPI batch (frmtarvo_completion.cpp).
  void tmrTimer();
  // Runs the window's messages until no worker of a batch is left (the
  // program must not end while a drive is being flashed).
  void waitForWorkers() { batch_.waitForWorkers(); }

  // The batch's state as a second front-end (the wizard) reads it: whether a
  // batch is being chosen, prepared or run; whether one has completed, and
  // how the last one ended; the drives in it and the workers still running.
  bool batchRunning() const { return batch_.busy(); }
  // The system as the window sees it (the wizard's Shut Down restarts through it).
  OSInfo& systemInfo() { return osInfo; }
  bool batchFinished() const { return batch_.lastResult().has_value(); }
  const std::optional<BatchDone>& lastBatchResult() const { return batch_.lastResult(); }
  int32_t updateCount() const { return batch_.count(); }
  int32_t runningCount() const { return batch_.running(); }
  const UpdateBatch& batch() const { return batch_; }

  // The progress and status callbacks of the MTK and direct port flash
  // sequences: any thread may call them; the values are handed to the window
  // thread.
  void onProgress(int32_t percent) { batch_.reportProgress(percent); }
  void onMessage(const std::string& text) { batch_.reportStatus(text); }

  // Stores the caption of the box about to be shown and starts tmrCloseMsg,
  // when message boxes close themselves (modes 4 and 6).
  void armAutoClose(const std::string& caption);

  // Fields the other parts of the program read: the list's entries and text,
  // the self-closing box's caption, the exit code and whether an update
  // succeeded.
  std::string driveListText;
  std::array<int32_t, kDriveListEntries> entryIndex{};
  std::string autoCloseCaption;
  int32_t exitCode = 0;
  uint8_t updateDone = 0;

  // The ATAPI path's enumeration object (null on the other paths).
  AtapiDevice* enumDevice() const { return enumDevice_.get(); }
  // An update run of this process ended with a failure (the exit code keeps
  // the window's values; the terminal program reports it).
  bool updateFailed() const { return updateFailed_; }
  // The startup asked for termination (also when a bad command-line argument
  // did, and the sequence went on); an update must not start afterwards.
  bool terminationRequested() const { return terminationRequested_; }
  const CommandLine& commandLine() const { return commandLine_; }
  // The package's options as the startup decoded them, with the command
  // line's overrides; all zero until the startup has decoded them (a damaged
  // package). Read-only after the startup.
  const GlobalSettings& settings() const { return settings_; }

  PackageWriter& package() { return package_; }
  // The records of the active path (empty when its object does not exist).
  PathRecords pathRecords();
  // Runs listDrives over the active path and fills cboDrives.
  void listDrives();
  int countFittingDrives();
  // The drive of list entry `entry` (0-based) is present and the package fits it.
  bool entryFits(int entry);

 private:
  void design();
  void translate(const GlobalSettings& options);
  void useJapaneseFonts();
  // The startup sequence (frmtarvo_startup.cpp). Each check returns false
  // when it has ended the program.
  void startup();
  void beginFromCleanFlags();
  void readPackageTexts();
  // Decodes the options into `options`, checks the power supply, translates
  // the window and applies the command line's overrides; false when a step
  // ended the program.
  bool settleOptions(bool silentSwitch, GlobalSettings& options);
  bool decodeOptions(bool silentSwitch, GlobalSettings& options);
  bool checkPowerSupply(bool silentSwitch, const GlobalSettings& options);
  void readCommandLineOptions(GlobalSettings& options);
  bool checkFirmwareImages();
  void resetProgressDisplay();
  bool openAccessPathOrRefuse();
  bool checkAdministratorRights();
  bool requireFittingDrive();
  bool showStartupNotice();
  void removeCloseFromSystemMenu();
  // Arms the self-closing box for `caption`, tells the user with `tell`
  // unless `quiet`, and ends the program; returns false.
  bool refuseAndEnd(const std::string& caption, bool quiet, const std::function<void()>& tell);
  void endProgram();
  bool openAccessPath();
  std::unique_ptr<AtapiDevice> makeSlotDevice(int index);

  // The update batch (frmtarvo_update.cpp).
  enum class Step { Go, EndCommand, Terminate };
  Step chooseSingleDrive();
  Step chooseUnattended();
  Step askAboutDrive(bool autoCloseAnswer);
  Step startSlot(int s);
  Step prepareAtapiSlot(int s, int group);
  Step discAndTray(AtapiDevice& device);
  void stopBackgroundFormat(AtapiDevice& device);
  void warn(const char* text);
  void endStarting();
  BatchPaths batchPaths();
  FlashOptions flashOptions();
  // The batch's messages (frmtarvo_completion.cpp).
  void batchMessage(const BatchMessage& message);
  void showProgress(int32_t percent);
  // The completion: runs on the window thread once the last worker ended.
  void completeBatch(const BatchDone& done);
  void refreshDrives();
  void successSteps();
  void resetProgress();
  void showRestartDialog(RestartDialog kind);

  std::unique_ptr<AtapiDevice> enumDevice_;
  std::unique_ptr<MtkPathDriver> mtkDriver;
  std::unique_ptr<SerialPathDriver> serialDriver;
  OSInfo osInfo;
  bool updateFailed_ = false;
  bool terminationRequested_ = false;
  CommandLine commandLine_;
  // Written once, by startup(); everything else reads settings().
  GlobalSettings settings_;
  DriveList driveList;
  PackageWriter package_;
  StartupEnvironment env_;
  ui::Font designMessageFont_;      // lblUpdateMsg as designed
  ui::Font translatedMessageFont_;  // lblUpdateMsg in the package's language
  UpdateBatch batch_;
};

}  // namespace tarvo
