// What a simulated optical drive is: its identity, its flash, its timings and
// the vendor commands it understands. A test fills one and builds an
// OpticalDrive from it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::sim {

struct DriveConfig {
  // Identity, as the standard INQUIRY reply carries it (space padded).
  std::string vendor = "KORVANEX";
  std::string product = "DVD RW DRIVE";
  std::string revision = "1.00";
  std::string vendorSpecific = "";
  // Bytes of the standard INQUIRY reply: 96, or 36 as QEMU's drive gives.
  uint32_t inquiryLength = 96;
  // The 7-character long revision answered to F3 0E 02; empty: the command is
  // rejected as an unknown opcode.
  std::string longRevision = "";

  // The flash chip: maker, device, 00, platform. Without one the drive answers
  // neither the identification block nor DF 11 00 with an identification.
  std::optional<std::array<uint8_t, 4>> flashId = std::array<uint8_t, 4>{0xDA, 0xB5, 0x00, 0x01};
  // The "KORVANEX" block at bytes 96..109 of the extended INQUIRY (12 .. 6E 40).
  bool flashIdBlock = true;
  uint16_t flashIdFormat = 5;
  // DF 11 00 answers the identification (128 bytes; all zero without a chip).
  bool flashIdCommand = true;
  uint32_t flashSize = 0x100000;
  // Ranges (flash addresses, inclusive) that the plain commit (80h) keeps and
  // that DF 11 01 reports; the whole-flash commit (A0h) programs them too.
  std::vector<std::pair<uint32_t, uint32_t>> reservedRanges;
  // The drive refuses a commit until a flash profile has been uploaded. By
  // default a drive that reports its chip wants one.
  std::optional<bool> requireProfile;

  // WRITE BUFFER and READ BUFFER are understood (QEMU's drive rejects both
  // with 05/20/00).
  bool bufferCommands = true;
  // Vendor commands DF, F2, F3 are understood.
  bool vendorCommands = true;
  // The model-specific download F0/FA is understood.
  bool modelDownload = false;
  // Handshake masks (page bytes 32 and 33, answer high and low) and the access
  // code of F0; releaseDriveKeys() fills them from the release data.
  std::array<uint8_t, 4> handshakeMasks{0x5A, 0xA5, 0x3C, 0xC3};
  std::string accessCode = "ABCDEFGH1";

  // Tray and disc at power-on.
  bool trayOpen = false;
  bool discPresent = false;
  bool unitAttentionAtStart = false;  // 06/29 reported once after power-on
  // Media state: background format status (0..3) and how many CLOSE
  // TRACK/SESSION commands it takes to stop a running one.
  uint8_t backgroundFormat = 0;
  int closeAttemptsToStop = 1;

  // Timings, in milliseconds of the process clock.
  double commandMs = 0.2;        // every command
  double trayMoveMs = 800;       // a tray motion (the command returns when done)
  double becomingReadyMs = 3000; // disc spin-up after loading
  double restartMs = 5000;       // restart after a commit: 02/04 meanwhile
  uint8_t restartAsc = 0x29;     // unit attention after a restart: 29h or 28h
  double powerOffMs = 2000;      // time without any answer after a power loss

  // Seed of the drive's pseudo-random handshake values.
  uint32_t seed = 0x1234567;
};

// The release data's handshake masks and access code, for drives that stand
// in for real ones in end-to-end runs.
void releaseDriveKeys(DriveConfig& config);

}  // namespace tarvo::sim
