// The SCSI host seam under AtapiDevice: one object per back-end (Windows
// pass-through, the ASPI manager, Linux SG_IO, the simulator) that lists the
// optical drives of the system and carries command descriptor blocks to the one
// drive that is open. Nothing OS-specific is visible above it. Every command's
// outcome comes back as one of a few categories with the sense bytes beside it;
// what the program makes of them (good, sense, time-out) is decided above.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

struct DriveRecord;

// Direction codes; the values are those of the pass-through DataIn field.
enum class ScsiDirection : uint8_t { Out = 0, In = 1, None = 2 };

enum class ScsiOutcome : uint8_t {
  Good,            // the command completed with GOOD status
  Status,          // it completed with another status (CHECK CONDITION...): see sense
  TransportError,  // the host, the bus or the device failed to carry it (no answer,
                   // host time-out, adapter error); the device state is unknown
  OsError,         // the system refused the request itself; osError holds its code
};

struct ScsiResult {
  ScsiOutcome outcome = ScsiOutcome::TransportError;
  uint8_t scsiStatus = 0;
  std::array<uint8_t, 24> sense{};  // fixed-format sense data; zero where none came
  uint32_t senseLength = 0;         // valid bytes of `sense`
  uint32_t transferred = 0;         // data bytes actually moved
  uint32_t osError = 0;
};

struct ScsiAddress {
  int16_t hostAdapter = -1;
  int16_t pathId = -1;
  int16_t target = -1;
  int16_t lun = -1;
};

// What the scan learnt about one candidate optical drive.
enum class ProbeResult : uint8_t {
  OpenFailed,     // its device could not be opened; osError says why
  Addressed,      // opened and its SCSI address is known
  AddressEmpty,   // opened, the address request answered with no address
  AddressFailed,  // opened, the address request failed
};

struct ScsiProbe {
  std::string root;  // the drive root as the system lists it ("D:\"), or empty
  ProbeResult result = ProbeResult::OpenFailed;
  ScsiAddress address;
  uint32_t osError = 0;
  uint32_t key = 0;  // the host's own reference to this drive, handed back to open()
};

class ScsiHost {
 public:
  virtual ~ScsiHost() = default;

  // The candidate optical drives in the order the system lists them, at most
  // `maxDrives`. Never fails: a system without drives gives an empty list.
  virtual std::vector<ScsiProbe> scan(size_t maxDrives) = 0;

  // Whether commands go to an opened device (pass-through, SG_IO, simulator)
  // or straight to an address (ASPI, where open() is never called).
  virtual bool opensDevices() const { return true; }

  // Opens the drive that scan() reported under `key` (the record carries its
  // root and address). True when open; false with the system error in osError.
  // An open device is closed first.
  virtual bool open(uint32_t key, const DriveRecord& record, uint32_t& osError) = 0;
  // Closes the open device, if any.
  virtual void close() = 0;
  // True while a device is open.
  virtual bool isOpen() const = 0;

  // Runs one 12-byte CDB on the open device (or at `address` on an addressing
  // host). `data` holds `length` bytes: the data-out phase, or room for the
  // data-in phase. Returns the outcome; it never throws and never writes past
  // data + length or reads past the CDB.
  virtual ScsiResult execute(const ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction,
                             uint8_t* data, uint32_t length, uint32_t timeoutSeconds) = 0;

  // True for the simulator: no real drive stands behind this host.
  virtual bool isSimulated() const { return false; }
};

}  // namespace tarvo
