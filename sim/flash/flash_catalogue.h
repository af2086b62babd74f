// The simulator's own catalogue of flash chips: one plain-data entry per chip,
// written from the chips' datasheets (not from the program's chip tables, so
// that a test can hold those tables against it). Behaviour is chosen from the
// data: the parallel and serial models read their command addresses, erase
// layout, opcodes, identification replies, protection rules and timings here.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvo::sim {

enum class FlashKind : uint8_t {
  PageWrite = 0,       // parallel, a page write replaces a whole page (no separate erase)
  ParallelSector = 1,  // parallel, byte program plus sector/chip erase
  Serial = 2,          // SPI serial flash
};

// Behaviour families. One representative datasheet per family is the source of
// truth for its command set; the members differ only in the data of their entry.
enum class FlashFamily : uint8_t {
  Sst39,          // SST39SF040 datasheet: 5555h/2AAAh, 4 KiB sectors (30h), 64 KiB blocks (50h)
  AmdStyle,       // AM29LV008B datasheet: 555h/2AAh, boot or uniform sectors (30h)
  PageWriteSdp,   // W29C040 datasheet: software data protection, 5555h/2AAAh, page load
  SpiJedec,       // MX25L4005 / M25P16 datasheets: WREN, 02h page program, 20h/D8h, 60h/C7h
  SpiSstByteAai,  // SST25LF040A datasheet: 02h byte program, AFh AAI one byte per command
  SpiSstWordAai,  // SST25VF016B datasheet: 02h byte program, ADh AAI two bytes per command
  SpiAtmelAt25f,  // AT25F4096 datasheet: 15h identification, 52h sector and 62h chip erase
  SpiGeneric,     // codes with no real chip behind them (see `generic`)
};

// One erase region: `count` units of `size` bytes, from the lowest address up.
struct EraseRegion {
  uint32_t size = 0;
  uint32_t count = 0;
};

// What the chip shifts out for one identification opcode.
struct IdReply {
  uint8_t opcode = 0;       // 90h, ABh, 15h or 9Fh; 0 = unused slot
  uint8_t skip = 0;         // address or dummy bytes clocked in before the reply
  uint8_t count = 0;        // number of valid bytes in `bytes`
  std::array<uint8_t, 4> bytes{};
  bool cyclic = false;      // the reply repeats for as long as the clock runs (else FFh after it)
  bool addressA0 = false;   // REMS style: address bit 0 of the last skipped byte picks the first byte
};

// Serial erase opcode and the size it erases (size 0: the whole chip).
struct EraseOp {
  uint8_t opcode = 0;
  uint32_t size = 0;
};

// How the status register may be written.
enum class StatusWriteRule : uint8_t {
  NeedsWel,      // WREN before WRSR
  NeedsEwsr,     // EWSR (50h) immediately before WRSR
  EwsrOrWel,     // either
};

enum class AaiMode : uint8_t { None, Byte, Word };

struct FlashChip {
  std::string_view name;
  std::string_view source;  // the datasheet the entry was taken from
  uint8_t maker = 0;
  uint8_t device = 0;
  FlashKind kind = FlashKind::ParallelSector;
  FlashFamily family = FlashFamily::Sst39;
  bool generic = false;     // no real chip answers these codes: behaviour is the family's
  uint32_t size = 0;

  // Erase layout of the smallest erase unit (sectors), lowest address first.
  std::array<EraseRegion, 4> sectors{};
  // Parallel: block erase unit (SST39 50h), 0 when none. Page-write chips: page size.
  uint32_t blockSize = 0;
  uint32_t pageSize = 0;    // page-write page, or serial page-program page

  // Parallel command addresses (5555h/2AAAh or 555h/2AAh) and the address bits decoded.
  uint32_t unlock1 = 0;
  uint32_t unlock2 = 0;
  uint32_t unlockMask = 0;
  bool sixByteIdEntry = false;  // also accepts AAh 55h 80h AAh 55h 60h for identification

  // Serial command set.
  std::array<IdReply, 4> ids{};
  std::array<EraseOp, 5> eraseOps{};
  AaiMode aai = AaiMode::None;
  uint8_t aaiOpcode = 0;
  bool byteProgramOnly = false;  // 02h programs one byte (SST), else a page of `pageSize`
  StatusWriteRule statusWrite = StatusWriteRule::NeedsWel;
  uint8_t bpShift = 2;           // first block-protect bit in the status register
  uint8_t bpBits = 0;            // number of block-protect bits (0: none)
  uint8_t powerUpStatus = 0;     // status register at power-up
  bool volatileStatus = false;   // protection bits return to powerUpStatus at every power-up (SST)
  uint8_t writableStatus = 0;    // bits WRSR can change
  bool aaiStatusBit = false;     // status bit 6 shows AAI mode (SST25LF0x0A)
  // Protected bytes, counted from the top of the array, for each block-protect value.
  std::array<uint32_t, 16> protectedTop{};

  // Typical times from the datasheet, in microseconds.
  uint32_t programUs = 0;       // one byte (parallel, SST serial) or one page (serial)
  uint32_t sectorEraseUs = 0;
  uint32_t blockEraseUs = 0;
  uint32_t chipEraseUs = 0;
  uint32_t statusWriteUs = 0;
  uint32_t byteLoadWindowUs = 0;  // page-write: time after the last loaded byte before the write starts

  // Sector that holds `address` (start, size); size 0 outside the array.
  EraseRegion sectorAt(uint32_t address, uint32_t* start) const;
  const IdReply* idReply(uint8_t opcode) const;
  uint32_t eraseSize(uint8_t opcode, bool* known) const;
};

// Every chip the simulator models, in no particular order.
std::span<const FlashChip> flashCatalogue();
// The entry with these identification codes, or null.
const FlashChip* findFlashChip(uint8_t maker, uint8_t device);
// The entry with this name, or null.
const FlashChip* findFlashChip(std::string_view name);

}  // namespace tarvo::sim
