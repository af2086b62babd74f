// One simulated ATA channel at register level: a master (position 0, device
// select A0h) and a slave (position 1, B0h), each holding an ATAPI drive (an
// OpticalDrive, reached through the PACKET protocol), an ATA hard disk, or
// nothing. Follows ATA/ATAPI-6 for the task file, reset signatures, the PACKET
// command in PIO (byte count in +4/+5, interrupt reason in +2: bit 0 C/D,
// bit 1 I/O) and status timing (BSY, DRQ, ERR).
//
// Registers: +0 data (16-bit), +1 error / features, +2 interrupt reason /
// sector count, +3 sector number, +4 byte count low, +5 byte count high,
// +6 device select, +7 status / command; the control block is the alternate
// status (read) and device control (write: bit 2 SRST).
//
// The drive's flash-mode register window: after the unlock (DF 00 0D), the
// host writes +3 = 2Ah and +7 = 80h; the drive then answers its window status
// (71h, 72h or 73h) in +7. A 64 KiB window memory is addressed by +5 (high)
// and +4 (low); +7 = 01h writes +3 there, +7 = 00h reads it into +3. Variant
// 72h keeps the window at 8800h (the host adds the offset), variant 73h at 0.
// +7 = 04h runs an SPI transaction: chip select, n window bytes (from the
// window start) shifted out to the serial chip, then m answer bytes shifted
// into the window after them; n is +1 (low) and +2 (high) and m is +4 (low)
// and +5 (high) for variant 72h, and the bytes the other way round for 73h.
// +7 = 05h ends the transaction (chip select released); +7 = 81h leaves flash
// mode. Variant 71h enters flash mode but its window does nothing. When the
// chip was programmed or erased in flash mode, leaving it restarts the drive
// with the chip's content (read over SPI, the drive's flash size) as its
// firmware: busy, unit attention, and the revision of the new image.
//
// Identification and modes (ATA/ATAPI-6 8.15, 8.16, 8.37): IDENTIFY DEVICE
// (ECh) gives a disk's 256 words and is aborted by a packet device, which
// puts its signature 14h/EBh in +4/+5; IDENTIFY PACKET DEVICE (A1h) gives a
// packet device's words (a disk aborts it); SET FEATURES (EFh) subcommand 03h
// selects the transfer mode in the sector count (08h+n PIO, 20h+n multiword
// DMA, 40h+n Ultra DMA; a mode whose support bit is clear aborts) and sets the
// selected-mode bits of words 63 and 88 (high bytes) accordingly.
//
// Every register access costs accessUs on the process clock and is counted.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/drive/optical_drive.h"
#include "sim/spi.h"

namespace tarvo::sim {

struct AtaChannelConfig {
  uint8_t emptyValue = 0x00;  // what an empty position reads: 00h (QEMU), 7Fh, FFh (floating)
  double accessUs = 1.0;      // every register access
  double resetMs = 2.0;       // BSY after SRST or DEVICE RESET
  double commandUs = 20.0;    // BSY between the phases of a command
  double windowOpUs = 0.5;    // BSY of a window byte access or an end of transaction
  double spiByteUs = 1.0;     // per byte shifted through the flash window
  // The access time is slept on the clock once every this many accesses (as
  // their sum). Each sleep hands the clock over between the test's threads;
  // a whole-program run over a large flash makes millions of accesses, and
  // paying them in batches keeps it quick. Busy times shorter than a batch
  // (windowOpUs, spiByteUs, commandUs) are then best set to 0, since a poll
  // would spin a batch long before it sees them end.
  uint32_t accessesPerSleep = 1;
};

// A channel for runs over a whole serial flash that are not about timing:
// the access time paid a thousand accesses at a time, no busy times (a poll
// never waits for a batch). A run over a 128 KiB chip makes millions of
// accesses: one by one they cost a hundred seconds of clock hand-overs
// between the window and worker threads natively, far more under Wine.
inline constexpr AtaChannelConfig kBatchedChannel{
    .accessUs = 1.0, .commandUs = 0, .windowOpUs = 0, .spiByteUs = 0, .accessesPerSleep = 1000};

struct FlashWindowConfig {
  uint8_t variant = 0;          // 0: no flash mode; 71h, 72h or 73h
  SpiDevice* chip = nullptr;    // the serial flash behind the window (not owned)
  bool requireUnlock = true;    // entry only after DF 00 0D
};

// A register access made to misbehave: a read answering `value`, or a write lost.
struct RegisterFault {
  int reg = 7;        // 0..7 task file, 8 control block
  bool onRead = true;
  uint64_t skip = 0;  // matching accesses let through first
  uint32_t times = 1; // 0 = every time
  uint8_t value = 0xFF;
};

class AtaChannel {
 public:
  static constexpr int kControl = 8;

  explicit AtaChannel(AtaChannelConfig config = {});
  AtaChannel(const AtaChannel&) = delete;  // its pending steps point back at it
  AtaChannel& operator=(const AtaChannel&) = delete;

  void attachAtapi(int position, OpticalDrive& drive, FlashWindowConfig window = {});
  void attachDisk(int position);
  void detach(int position);

  // Task file access; reg 1..7 (reg 0 moves the low byte of the data register).
  uint8_t read(int reg);
  void write(int reg, uint8_t value);
  uint16_t readData();
  void writeData(uint16_t value);
  uint8_t readAltStatus();
  void writeControl(uint8_t value);

  // --- observation ---
  uint64_t accesses() const { return accesses_; }
  uint64_t reads(int reg) const { return reads_.at(reg); }
  uint64_t writes(int reg) const { return writes_.at(reg); }
  int selected() const { return selected_; }
  bool inFlashMode(int position) const;
  // The identify words of a position (set up when a device is attached;
  // tests may change them, e.g. words 63 and 88).
  std::array<uint16_t, 256>& identifyData(int position) { return devices_.at(position).identify; }
  std::vector<uint8_t>& windowMemory(int position);
  void addFault(const RegisterFault& fault);

 private:
  enum class Kind : uint8_t { None, Atapi, Disk };
  enum class Phase : uint8_t { Idle, Busy, Reset, Packet, DataIn, DataOut, Hung, Flash };

  struct Device {
    Kind kind = Kind::None;
    OpticalDrive* drive = nullptr;
    FlashWindowConfig window;
    std::array<uint8_t, 8> tf{};  // read view: 1 error, 2 reason, 3..5, 6 device, 7 status
    uint8_t features = 0;
    Phase phase = Phase::Idle;
    double busyUntilUs = 0;
    std::function<void(Device&)> then;  // runs when BSY ends
    // Packet state.
    std::array<uint8_t, 12> cdb{};
    uint32_t cdbBytes = 0;
    uint32_t limit = 0;
    std::vector<uint8_t> io;
    uint32_t ioLength = 0, ioPos = 0, chunk = 0, chunkPos = 0;
    // Flash window.
    std::vector<uint8_t> xram;
    bool chipSelected = false;
    bool chipWritten = false;  // a program or erase opcode went to the chip
    bool hungByPower = false;
    std::array<uint16_t, 256> identify{};
  };

  struct ActiveFault {
    RegisterFault fault;
    uint64_t seen = 0;
    uint32_t fired = 0;
  };

  double nowUs();
  void access(int reg, bool isRead);
  bool faultRead(int reg, uint8_t& value);
  bool faultWrite(int reg);
  Device& current() { return devices_[selected_]; }
  void update(Device& d);
  void busy(Device& d, double us, std::function<void(Device&)> then);
  void signature(Device& d);
  void command(Device& d, uint8_t cmd);
  void abortCommand(Device& d);
  void startPacket(Device& d);
  void runCdb(Device& d);
  void execute(Device& d, DataDirection direction, uint32_t length);
  void nextInChunk(Device& d);
  void nextOutChunk(Device& d);
  void complete(Device& d);
  void flashCommand(Device& d, uint8_t cmd);
  void identifyIn(Device& d);
  void setFeatures(Device& d);

  AtaChannelConfig config_;
  std::array<Device, 2> devices_;
  int selected_ = 0;
  uint8_t control_ = 0;
  uint64_t accesses_ = 0;
  uint32_t unpaidAccesses_ = 0;  // accesses whose time is not slept yet
  std::array<uint64_t, 9> reads_{}, writes_{};
  std::vector<ActiveFault> faults_;
};

}  // namespace tarvo::sim
