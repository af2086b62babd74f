// A model of the MTK kernel driver (MTK.SYS on the NT line, MTKVXD.VXD on the
// 9x line): the device the program opens and the requests it answers, doing
// its ATA work at register level on a SimSystem's ports (the eight positions
// 1F0h/170h/1E8h/168h x A0h/B0h), with a PCI configuration space behind
// ports CF8h/CFCh (configuration mechanism #1, PCI Local Bus 2.1 sec. 3.7.4)
// and a parallel flash chip in each drive for the flash requests.
//
// Request vocabulary: the model keeps its own table of device names, control
// codes and block lengths (driver_model.cpp), independent of the program's, so
// a test can hold one against the other. Status is the low byte of the reply
// (non-zero: done). A request whose block length or code does not fit fails
// like DeviceIoControl with a bad parameter.
//
// Identification (MTK_POLL_INQUIRY): on the selected position the model sends
// IDENTIFY DEVICE (ECh); a disk answers it (kind 1), a packet device aborts it
// with the signature 14h/EBh and is then asked INQUIRY by the PACKET command
// (kind 2). An empty, floating or busy position leaves the done flag 0.
// MTK_READ_IDENTIFY is IDENTIFY PACKET DEVICE (A1h); MTK_SET_TRANSFER_MODE is
// SET FEATURES (EFh) subcommand 03h; MTK_RESET_DEVICE is DEVICE RESET (08h).
//
// The flash requests (MTK_READ_FLASH_BYTE .. MTK_ENTER_FLASH) go to a handler
// set with setFlashHandler; without one they answer status 0.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "os/driver_device.h"

namespace tarvo::sim {

class SimSystem;
class PortIo;
class ParallelFlash;
class OpticalDrive;

enum class MtkLine : uint8_t { NT, Win9x };

enum class MtkRequest : uint8_t {
  ReadPort, WritePort, ReadPci, WritePci, StopCdrom, SelectDevice, PollInquiry,
  ReadFlashByte, ReadFlashBlock, WritePage, WriteBytes, IdentifyFlash, EraseFlash,
  EnterFlash, ResetDevice, ReadIdentify, SetTransferMode,
};
inline constexpr int kMtkRequestCount = 17;

// One row of the model's vocabulary. code 0: the line has no such request.
struct MtkRequestShape {
  MtkRequest request;
  const char* name;
  uint32_t ntCode;
  uint32_t win9xCode;
  uint32_t inputLength;
  uint32_t outputLength;
};
const MtkRequestShape& mtkRequestShape(MtkRequest request);
// The request a code names on a line; false when it names none.
bool mtkRequestOf(MtkLine line, uint32_t code, MtkRequest& request);

// PCI configuration space, by mechanism #1 address (bit 31 enable, bus
// 23..16, device 15..11, function 10..8, register 7..2). Functions that are
// not there read FFFFFFFFh and ignore writes.
class PciConfigSpace {
 public:
  // A function with its vendor/device double word at register 0.
  void addFunction(uint8_t bus, uint8_t device, uint8_t function, uint32_t id);
  uint32_t read(uint32_t address) const;
  void write(uint32_t address, uint32_t value);
  // Sets a register without counting it as a write (a board's power-on values).
  void preset(uint32_t address, uint32_t value);
  // Register of a function (address with register bits), for tests.
  uint32_t at(uint32_t address) const { return read(address); }
  // Writes other than to register 0 since construction, in order.
  const std::vector<std::pair<uint32_t, uint32_t>>& writes() const { return writes_; }

 private:
  std::map<uint32_t, uint32_t> regs_;  // key: address & 0x7FFFFFFC
  std::vector<std::pair<uint32_t, uint32_t>> writes_;
};

// The mechanism #1 address of a register.
constexpr uint32_t pciAddress(uint8_t bus, uint8_t device, uint8_t function, uint8_t reg) {
  return 0x80000000u | uint32_t(bus) << 16 | uint32_t(device & 0x1F) << 11 | uint32_t(function & 7) << 8 |
         (reg & 0xFCu);
}

// Vendor/device double words of a SiS board.
inline constexpr uint32_t kSisHostBridgeId = 0x06301039;  // SiS 630 host bridge
inline constexpr uint32_t kSis5513Id = 0x55131039;        // SiS 5513 IDE controller
inline constexpr uint32_t kIntelHostBridgeId = 0x71908086;  // 440BX, a board without SiS

// A request log entry.
struct MtkRequestRecord {
  MtkRequest request;
  uint32_t code;
  std::vector<uint8_t> input;  // the block as sent
  uint8_t status;              // status byte answered (0 where the request has none)
  int slot;                    // the selected position when it ran
  int64_t startTick;
};

class DriverModel;

// Where the flash requests are answered (the drive's flash chip through its
// JEDEC sequences). Called with the selected slot; write the reply into
// `output` (and `target` for a block read). False makes the request fail.
class MtkFlashHandler {
 public:
  virtual ~MtkFlashHandler() = default;
  virtual bool handle(DriverModel& model, MtkRequest request, int slot, std::span<uint8_t> input,
                      std::span<uint8_t> output, std::span<uint8_t> target) = 0;
};

struct DriverModelConfig {
  MtkLine line = MtkLine::NT;
  double requestUs = 20.0;       // the cost of every request besides its port accesses
  double identifyWaitMs = 10.0;  // how long a request waits for a busy device before giving up
  double pollPauseUs = 20.0;     // pause between two status reads while waiting
  bool keepLog = true;           // log every request (off for long benchmark runs)
  double paceMs = 2.0;           // real clock: how far the modelled cost may run ahead before a wait
};

// A request made to misbehave: it answers status 0 (and does nothing) for
// `times` requests (0: for ever) after `skip` matching ones.
struct MtkRequestFault {
  MtkRequest request;
  uint32_t skip = 0;
  uint32_t times = 0;
};

class DriverModel {
 public:
  DriverModel(SimSystem& system, DriverModelConfig config = {});
  ~DriverModel();
  DriverModel(const DriverModel&) = delete;
  DriverModel& operator=(const DriverModel&) = delete;

  MtkLine line() const { return config_.line; }
  // The device name the model answers to on its line.
  std::string deviceName() const;
  // CreateFileA on the model: null with error 2 for another name, 5 while
  // `refuseOpens` is above 0 (counted down per attempt).
  std::unique_ptr<DriverDevice> open(const std::string& name, const DeviceOpenParameters& parameters,
                                     uint32_t& error);
  int refuseOpens = 0;
  uint32_t refuseError = 2;  // ERROR_FILE_NOT_FOUND: the driver is not loaded
  // Every open, with its parameters.
  const std::vector<std::pair<std::string, DeviceOpenParameters>>& opens() const { return opens_; }

  // Board: a SiS host bridge at 0:0.0 and a SiS 5513 at function 1 of
  // `ideDevice`, its timing registers 40h and 44h preset; or another bridge.
  void addSisBoard(uint8_t ideDevice, uint32_t timing40 = 0x00000000, uint32_t timing44 = 0x00000000);
  void addOtherBoard();
  PciConfigSpace& pci() { return pci_; }

  // The flash chip of the drive at a slot (not owned), and the handler.
  void setFlashChip(int slot, ParallelFlash* chip);
  // The drive whose firmware that chip holds: after a DEVICE RESET that
  // follows a change of the chip's content the drive restarts on it (new
  // revision), as a drive does when it boots from its flash.
  void setDrive(int slot, OpticalDrive* drive) { drives_.at(slot) = drive; }
  ParallelFlash* flashChip(int slot) const { return chips_.at(slot); }
  void setFlashHandler(MtkFlashHandler* handler) { flashHandler_ = handler; }
  PortIo& ports();

  // Selection as the last MTK_SELECT_DEVICE set it.
  // The slot of the selected port and device; -1 when they name none.
  int selectedSlot() const;
  uint16_t selectedPort() const { return port_; }
  uint8_t selectedDevice() const { return device_; }
  uint32_t partnerPresent() const { return partner_; }

  void addFault(const MtkRequestFault& fault) { faults_.push_back({fault, 0, 0}); }

  // Observation.
  const std::vector<MtkRequestRecord>& log() const { return log_; }
  int count(MtkRequest request) const { return counts_.at(size_t(request)); }
  int cdromStops() const { return cdromStops_; }

  // The device side: one request as DeviceIoControl delivers it.
  bool request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target,
               uint32_t* returned);

 private:
  struct ActiveFault {
    MtkRequestFault fault;
    uint32_t seen;
    uint32_t fired;
  };
  bool faulted(MtkRequest request);
  // Spends `us` of modelled time: exactly on the virtual clock; on the real
  // clock in few waits, once the modelled time is paceMs ahead (a sleep of a
  // few microseconds would take far longer than asked).
  void spend(double us);
  uint8_t dispatch(MtkRequest request, std::span<uint8_t> input, std::span<uint8_t> output,
                   std::span<uint8_t> target, bool& ok);
  uint32_t readPort(uint16_t port);
  void writePort(uint16_t port, uint32_t value);
  uint8_t selectDevice(std::span<uint8_t> input);
  uint8_t pollInquiry(std::span<uint8_t> input, std::span<uint8_t> output);
  uint8_t readIdentify(std::span<uint8_t> output);
  uint8_t setTransferMode(std::span<const uint8_t> input);
  uint8_t resetDevice();
  // Register-level helpers on the selected position.
  bool waitNotBusy(uint8_t& status);
  bool packetIn(const uint8_t* cdb, std::vector<uint8_t>& data, uint32_t length);
  bool pioIn(uint8_t command, std::vector<uint8_t>& data);

  SimSystem& system_;
  DriverModelConfig config_;
  PciConfigSpace pci_;
  uint32_t configAddress_ = 0;  // port CF8h
  std::array<ParallelFlash*, 8> chips_{};
  std::array<OpticalDrive*, 8> drives_{};
  std::array<std::vector<uint8_t>, 8> bootedContent_;  // the chip content the drive last started on
  MtkFlashHandler* flashHandler_ = nullptr;
  uint16_t port_ = 0x1F0;
  uint8_t device_ = 0xA0;
  uint32_t partner_ = 0;
  std::vector<ActiveFault> faults_;
  std::vector<MtkRequestRecord> log_;
  std::vector<std::pair<std::string, DeviceOpenParameters>> opens_;
  int cdromStops_ = 0;
  int64_t due_ = 0;  // real clock: the end of the modelled time spent so far
  std::array<int, kMtkRequestCount> counts_{};
};

}  // namespace tarvo::sim
