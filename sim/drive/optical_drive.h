// A simulated DVD-RW drive as a SCSI target. The standard commands follow
// MMC-5 and SPC-3 (INQUIRY, TEST UNIT READY, START STOP UNIT, GET EVENT
// STATUS NOTIFICATION, READ DISC INFORMATION, CLOSE TRACK/SESSION, READ and
// WRITE BUFFER, REQUEST SENSE); the vendor download protocol on top of them is
// described where it is handled (drive_download.cpp).
//
// Readiness, in order of precedence for every command: a drive that has lost
// power does not answer (transport failure); a restarting drive answers
// 02/04/01; a pending unit attention (06/28 medium change, 06/29 reset or
// power-on) is reported once to the first command other than INQUIRY, REQUEST
// SENSE and GET EVENT STATUS NOTIFICATION. TEST UNIT READY then reports
// 02/3A/02 (tray open), 02/3A/01 (no disc) or 02/04/01 (spinning up).
//
// Every command costs DriveConfig::commandMs on the process clock; runs are
// deterministic. Not thread-safe: one host thread per drive.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/drive/command_log.h"
#include "sim/drive/drive_config.h"
#include "sim/drive/drive_faults.h"
#include "sim/scsi_target.h"

namespace tarvo::sim {

// Direction and length of the data phase a CDB asks for, as the drive reads
// the CDB (used by the ATA packet interface, which learns neither from the host).
struct CdbTransfer {
  DataDirection direction = DataDirection::None;
  uint32_t length = 0;
};
CdbTransfer cdbTransfer(const uint8_t cdb[12]);

enum class HandshakeState : uint8_t { None, Passed, Failed };

class OpticalDrive : public ScsiTarget {
 public:
  explicit OpticalDrive(DriveConfig config = {});

  ScsiReply execute(const uint8_t cdb[12], DataDirection direction, uint8_t* data,
                    uint32_t length) override;

  // --- the world around the drive (a user, another program) ---
  void insertDisc();        // a disc placed in the tray (or found after closing)
  void removeDisc();
  void pushTray();          // the user pushes the tray in (no command)
  void setLocked(bool locked);        // another program prevents removal: eject 02/53/00
  void setTrayStuck(bool stuck);      // the tray motor does nothing; commands still good
  void setBackgroundFormat(uint8_t status, int closeAttemptsToStop);
  void busReset();          // reset from the bus: unit attention 06/29
  // The drive loses power now (outside any command): silent for powerOffMs,
  // then the boot state, as after a PowerLoss fault with no flash write under way.
  void losePower();
  // The drive's flash was rewritten from outside (its serial chip programmed
  // through the flash-mode window): it takes `image` as its flash content and
  // restarts like after a commit.
  void restartWithFlash(const std::vector<uint8_t>& image);

  // --- observation ---
  bool trayOpen() const { return trayOpen_; }
  bool discPresent() const { return disc_; }
  bool locked() const { return locked_; }
  uint8_t backgroundFormat() const { return bgFormat_; }
  std::string vendor() const { return vendor_; }
  std::string product() const { return product_; }
  std::string revision() const { return revision_; }
  const DriveConfig& config() const { return config_; }
  std::vector<uint8_t>& flash() { return flash_; }
  const std::vector<uint8_t>& buffer() const { return buffer_; }
  bool profileLoaded() const { return profileLoaded_; }
  int commits() const { return commits_; }
  bool restarting();        // busy with the restart after a commit
  bool powerLost();         // not answering at all
  bool bootState() const { return bootState_; }
  bool downloadMode() const { return downloadMode_; }
  HandshakeState handshake() const { return handshake_; }
  bool flashWindowUnlocked() const { return unlocked_; }
  uint64_t commandCount() const { return count_; }
  const std::vector<CommandRecord>& log() const { return log_; }
  void clearLog() { log_.clear(); }
  // The number of logged commands with this opcode.
  size_t countOpcode(uint8_t opcode) const;

  // --- faults ---
  void addFault(const FaultRule& rule);
  void clearFaults() { faults_.clear(); }

 private:
  struct Command {
    const uint8_t* cdb;
    DataDirection direction;
    uint8_t* data;
    uint32_t length;
    ScsiReply reply;
    double readyAtMs = -1;  // a becoming-ready answer: when the drive will be ready
  };
  static void checkCondition(Command& c, uint8_t key, uint8_t asc, uint8_t ascq);
  // Copies up to `allocation` of `available` reply bytes into the host buffer.
  static void dataIn(Command& c, const uint8_t* bytes, uint32_t available, uint32_t allocation);
  // True when the host sends at least `needed` bytes out; else CHECK CONDITION.
  static bool dataOut(Command& c, uint32_t needed);

  void dispatch(Command& c);
  bool mediumReady(Command& c);
  void inquiry(Command& c);
  void testUnitReady(Command& c);
  void startStopUnit(Command& c);
  void eventStatus(Command& c);
  void discInformation(Command& c);
  void closeTrackSession(Command& c);
  void requestSense(Command& c);
  // Vendor protocol (drive_download.cpp).
  void writeBuffer(Command& c);
  void readBuffer(Command& c);
  void longRevision(Command& c);
  void legacyDownload(Command& c);
  void vendorDf(Command& c);
  void modelEntry(Command& c);
  void modelBlock(Command& c);
  void profileCheck(Command& c, uint32_t offset, uint32_t length);
  void commit(Command& c, uint8_t control, uint8_t bank);
  uint8_t nextRandom();

  struct ActiveFault {
    FaultRule rule;
    uint32_t seen = 0;
    uint32_t fired = 0;
  };

  double nowMs();
  const FaultRule* matchFault(const uint8_t cdb[12]);
  void beginRestart();
  void settleMotion();
  void finishMotion(bool open);
  void enterPowerLoss();
  void becomingReadySense(Command& c);
  void checkPowerReturn();
  // Programs flash from `data`; false when a power loss cut it short.
  bool programFlash(uint32_t address, const uint8_t* data, uint32_t length, bool keepReserved);
  void scanEmbeddedRevision();

  DriveConfig config_;
  std::string vendor_, product_, revision_;
  std::vector<uint8_t> flash_;
  std::vector<uint8_t> buffer_;

  bool trayOpen_ = false;
  bool disc_ = false;
  bool locked_ = false;
  bool trayStuck_ = false;
  bool spinning_ = false;
  double readyAtMs_ = 0;
  double motionDoneMs_ = -1;  // a tray motion started with the immediate bit
  bool motionOpens_ = false;
  uint8_t pendingUa_ = 0;     // ASC of a pending unit attention, 0 = none
  uint8_t mediaEvent_ = 0;    // GET EVENT STATUS media event code pending
  uint8_t bgFormat_ = 0;
  int closeAttemptsToStop_ = 1;
  int closeAttempts_ = 0;

  // Download state.
  bool profileLoaded_ = false;
  uint32_t dataEnd_ = 0;      // bytes of image data in the buffer from offset 0
  bool legacyOpen_ = false;
  bool downloadMode_ = false;
  uint32_t faBlocks_ = 0;
  uint32_t faSum_ = 0;
  int commits_ = 0;
  bool unlocked_ = false;
  bool haveChallenge_ = false, havePage_ = false;
  std::array<uint8_t, 128> challenge_{}, page_{};
  HandshakeState handshake_ = HandshakeState::None;
  uint32_t rng_ = 0;

  // Restart and power.
  double restartUntilMs_ = -1;
  bool powerLost_ = false;
  double powerBackAtMs_ = 0;
  bool bootState_ = false;
  bool cutFlashWrite_ = false;  // the running command's fault: power loss
  std::array<uint8_t, 18> lastSense_{};

  uint64_t count_ = 0;
  std::vector<CommandRecord> log_;
  std::vector<ActiveFault> faults_;
};

}  // namespace tarvo::sim
