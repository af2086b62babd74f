// How the direct port path erases and programs each family of serial flash
// chips: plain data, one row per family, chosen by the maker code the chip
// reports. Opcodes are the standard SPI flash ones (JEDEC-style command set as
// in the M25P16, MX25L4005, W25P16, Pm25LV040 and SST25VF016B datasheets).
#pragma once
#include <cstdint>

namespace tarvo {

// Serial flash opcodes.
namespace spi {
inline constexpr uint8_t kWriteStatus = 0x01;        // WRSR, value follows
inline constexpr uint8_t kPageProgram = 0x02;        // PP, address and up to 256 bytes
inline constexpr uint8_t kRead = 0x03;               // READ, address
inline constexpr uint8_t kWriteDisable = 0x04;       // WRDI (also ends SST AAI)
inline constexpr uint8_t kReadStatus = 0x05;         // RDSR
inline constexpr uint8_t kWriteEnable = 0x06;        // WREN
inline constexpr uint8_t kFastRead = 0x0B;           // FAST READ, address, one dummy byte
inline constexpr uint8_t kSector4K = 0x20;           // sector erase (4 KiB on most chips)
inline constexpr uint8_t kEnableWriteStatus = 0x50;  // EWSR (SST)
inline constexpr uint8_t kChipErase60 = 0x60;
inline constexpr uint8_t kAaiWord = 0xAD;            // SST AAI, two bytes per command
inline constexpr uint8_t kAaiByte = 0xAF;            // SST AAI, one byte per command
inline constexpr uint8_t kChipEraseC7 = 0xC7;
inline constexpr uint8_t kBlockErase = 0xD8;         // 64 KiB sector / block erase
// Identification, in the order they are tried: REMS, RES, the AT25F RDID, JEDEC RDID.
inline constexpr uint8_t kIdOpcodes[4] = {0x90, 0xAB, 0x15, 0x9F};

// Status register bits.
inline constexpr uint8_t kBusy = 0x01;         // write in progress
inline constexpr uint8_t kWriteEnabled = 0x02; // write-enable latch
}  // namespace spi

// The chip size at which every family erases sector by sector.
inline constexpr uint32_t kLargeFlash = 2 * 1024 * 1024;

enum class Unprotect : uint8_t {
  None,
  WriteEnable,        // WREN, WRSR 0
  EnableWriteStatus,  // EWSR, WRSR 0 (SST)
  ClearStatus,        // busy wait, WREN, WRSR 0, busy wait (bounded)
};

enum class SectorWalk : uint8_t {
  EverySector,  // every sector start of the chip table row
  BootBlocks,   // 0, 4K, 8K, 16K, 32K, 64K, then every 64 KiB
};

// What goes just before the chip erase's write enable.
enum class ChipEraseLead : uint8_t {
  None,
  EnableWriteStatus,  // EWSR, WRSR 0, wait for status 0
  RepeatCommand,      // the previous command again (a status read), WRSR 0, wait for status 0
};

enum class ProgramKind : uint8_t { PageProgram, ByteSequence };

struct SerialFamilyRule {
  uint8_t family;          // 1..9
  const char* name;
  bool supported;          // false: the family cannot be erased or programmed
  Unprotect unprotect;
  bool alwaysSectors;      // sector erase whatever the size (else only on large chips)
  SectorWalk walk;
  uint8_t sectorOpcode;
  ChipEraseLead lead;
  bool pauseBeforeChipErase;  // 1 ms between WREN and the wait for the latch
  uint8_t chipEraseOpcode;
  ProgramKind program;
  uint8_t readOpcode;      // READ, or FAST READ with its dummy byte
};

// The family of a maker code: its row (every maker not listed is family 1).
const SerialFamilyRule& SerialFamilyOf(uint8_t maker);
// The row of a family number, or null.
const SerialFamilyRule* SerialFamilyRuleFor(uint8_t family);

// SST chips that program with the two-byte AAI command (ADh) and have no AFh,
// whatever their size (SST25VF040B and SST25VF080B datasheets); every chip of
// family 2 of kLargeFlash does too.
bool UsesWordAai(uint8_t maker, uint8_t device, uint32_t flashSize);

// Longest times the datasheets allow, with a margin, for the chip waits that
// end the flash when they expire.
namespace chip_limits {
// A sector or 64 KiB block erase: 3 s maximum (M25P16 datasheet, tSE).
inline constexpr double kSectorEraseSeconds = 3.0 * 1.5;
// A chip erase of the chips erased whole (below 2 MiB): 20 s maximum (M25P80
// datasheet, tBE; MX25L8005 and W25X80 stay below it).
inline constexpr double kChipEraseSeconds = 20.0 * 1.5;
// A status register write: 15 ms maximum (W25P16 and M25P16 datasheets, tW).
inline constexpr double kStatusWriteSeconds = 0.015 * 10;
// One auto-address-increment program (TBP): a byte 20 us (SST25LF040A
// datasheet), a word 10 us (SST25VF040B and SST25VF016B datasheets).
inline constexpr double kByteProgramMs = 0.020;
inline constexpr double kWordProgramMs = 0.010;
// Whatever the chip may still be doing when the sequence starts: the longest
// operation of any chip, the chip erase.
inline constexpr double kAnyOperationSeconds = kChipEraseSeconds;
}  // namespace chip_limits

}  // namespace tarvo
