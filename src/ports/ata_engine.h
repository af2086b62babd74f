// The ATA register engine of the direct port path: the program as its own
// ATAPI host driver. It drives a channel's task-file registers through the
// port functions, resets a device and checks its ATAPI signature, runs packet
// commands in PIO and identifies drives. Register layout and protocol follow
// ATA/ATAPI-6 (task file, DEVICE RESET, PACKET with byte count and interrupt
// reason). The device-select register is written again before nearly every
// access, so the addressed device stays selected on a shared cable.
//
// Waits are bounded on the process clock (the engine's time-out, HiTimer) and
// let the calling thread's window messages be processed on each round; on a
// thread without messages (the flash worker) nothing else runs.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvo {

namespace ata {
// Task-file registers, offsets from the channel's base port (ATA/ATAPI-6 7.x).
inline constexpr uint16_t kData = 0;             // 16-bit
inline constexpr uint16_t kFeatures = 1;         // written
inline constexpr uint16_t kError = 1;            // read
inline constexpr uint16_t kSectorCount = 2;      // written
inline constexpr uint16_t kInterruptReason = 2;  // read during PACKET
inline constexpr uint16_t kSectorNumber = 3;
inline constexpr uint16_t kByteCountLow = 4;     // cylinder low
inline constexpr uint16_t kByteCountHigh = 5;    // cylinder high
inline constexpr uint16_t kDeviceSelect = 6;
inline constexpr uint16_t kCommand = 7;          // written
inline constexpr uint16_t kStatus = 7;           // read

// Status bits.
inline constexpr uint8_t kBsy = 0x80;
inline constexpr uint8_t kDrq = 0x08;
inline constexpr uint8_t kErr = 0x01;
// Interrupt reason bit I/O: the data phase goes to the host.
inline constexpr uint8_t kReasonToHost = 0x02;

// Device-select values: device 0 (master) and device 1 (slave).
inline constexpr uint8_t kDevice0 = 0xA0;
inline constexpr uint8_t kDevice1 = 0xB0;

// Commands.
inline constexpr uint8_t kDeviceReset = 0x08;
inline constexpr uint8_t kPacket = 0xA0;

// The signature a PACKET device leaves in cylinder low/high after a reset.
inline constexpr uint8_t kAtapiSignatureLow = 0x14;
inline constexpr uint8_t kAtapiSignatureHigh = 0xEB;
}  // namespace ata

// The two legacy channels' base ports.
inline constexpr uint16_t kPrimaryChannel = 0x1F0;
inline constexpr uint16_t kSecondaryChannel = 0x170;

// Command blocks (12 bytes) the engine and the flash sequence send.
using PacketBlock = std::array<uint8_t, 12>;
// INQUIRY (SPC-3), 96 bytes.
inline constexpr PacketBlock kInquiryBlock = {0x12, 0x00, 0x00, 0x00, 0x60, 0, 0, 0, 0, 0, 0, 0};
// REQUEST SENSE (SPC-3), 18 bytes.
inline constexpr PacketBlock kRequestSenseBlock = {0x03, 0x00, 0x00, 0x00, 0x12, 0, 0, 0, 0, 0, 0, 0};
// TEST UNIT READY (SPC-3).
inline constexpr PacketBlock kTestUnitReadyBlock = {};
// The drive's vendor command that unlocks its low-level flash access.
inline constexpr PacketBlock kUnlockFlashBlock = {0xDF, 0x00, 0x0D, 0x00, 0x00, 0x11, 0, 0, 0, 0, 0, 0};

inline constexpr uint32_t kInquiryLength = 96;
inline constexpr uint32_t kSenseLength = 18;
inline constexpr uint32_t kSharedBufferSize = 65536;
// The identity text IdentifyDevice fills: INQUIRY bytes 8..35 and a NUL
// (the caller's buffer holds at least this many bytes).
inline constexpr uint32_t kIdentityLength = 28;
inline constexpr const char* kAbnormalDevice = "ABNORMAL DEVICE";

enum class PacketDirection : int { DataOut = 0, DataIn = 1, NoData = 2 };

// How a packet command ended.
enum class PacketOutcome : uint8_t {
  Failed = 0,     // timed out, or ended with an error whose sense could not be read
  Completed = 1,
  SenseRead = 2,  // ended with an error; the sense fields are valid
};

struct PacketResult {
  PacketOutcome outcome = PacketOutcome::Failed;
  uint8_t senseKey = 0, asc = 0, ascq = 0;  // when outcome is SenseRead
  double elapsed = 0.0;                     // seconds
  uint32_t transferred = 0;                 // data bytes moved, when Completed
  bool timedOut = false;
  PacketBlock command{};
};

// The engine's process-wide state. The direct port path never runs a scan
// and a flash at the same time, so it is not locked.
struct AtaEngineState {
  float timeout = 1.0f;                  // seconds, set by the caller before a command
  uint16_t port = 0;                     // the drive the flash sequence addresses
  uint8_t device = ata::kDevice0;
  PacketResult result;                   // of the last command on the selected drive
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kSharedBufferSize);
};
AtaEngineState& ataEngine();

// Soft reset (DEVICE RESET) of `device` on the channel at `port`, then a wait
// for BSY to clear bounded by the engine's time-out; true when the device
// shows the ATAPI signature.
bool ResetAndCheck(uint16_t port, uint8_t device);

// One packet command in PIO. `capacity` bytes of `buffer` take data in (and
// give data out); bytes beyond it are read and dropped (or sent as zero
// words). `byteCountLimit` goes to the byte-count registers. True only when
// the command completed; `result` says how it ended. A time-out resets the
// device before returning; an error reads the sense data.
bool PacketCommand(uint16_t port, uint8_t device, const PacketBlock& command, PacketResult& result,
                   uint32_t capacity, uint8_t* buffer, uint16_t byteCountLimit, PacketDirection direction);

// Resets the device and asks its INQUIRY data (time-outs 5.0 s and 2.0 s).
// True when the device answered the reset with the ATAPI signature; `text`
// (at least kIdentityLength + 1 bytes, cleared by the caller) then holds its
// identity (INQUIRY bytes 8..35), "ABNORMAL DEVICE" when the INQUIRY timed
// out, or stays as it was when the INQUIRY ended with an error.
bool IdentifyDevice(uint16_t port, uint8_t device, std::span<char> text);

// TEST UNIT READY and the flash unlock on the engine's selected drive, with
// the shared result record and buffer.
bool TestUnitReady();
bool UnlockFlash();

}  // namespace tarvo
