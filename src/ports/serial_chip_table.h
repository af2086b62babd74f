// The serial flash chips the direct port path can program, as the drive's
// flash window identifies them (maker and device codes). Plain data: 120 rows
// in a fixed order; the search keeps the last row that matches, and a code of
// FFh (an undriven bus) never matches. Rows 0..34 are serial chips; the rest
// name parallel chips that a drive of this kind never carries behind its
// window, kept so that a stray answer lands on a row that is not erased.
#pragma once
#include <array>
#include <cstdint>

namespace tarvo {

// What the row's chip is.
enum class SerialChipKind : uint8_t {
  ParallelPageWrite = 0,
  ParallelSectors = 1,
  Serial = 2,  // the only kind the sequence erases
};

// The opcode bytes carry FFh for "none". The sequence takes its opcodes from
// the chip family, not from here.
inline constexpr uint8_t kNoOpcode = 0xFF;

struct SerialChipRow {
  uint8_t maker;
  uint8_t device;
  SerialChipKind kind;
  uint8_t reserved;
  uint32_t size;        // bytes; 0 = unknown (taken as 64 KiB)
  uint32_t sectorSize;  // bytes
  uint8_t sectorErase;
  uint8_t chipErase;
  uint8_t enableWriteStatus;
  const char* name;     // the chip, where its codes are known; "" otherwise
};

inline constexpr int kSerialChipRows = 120;
extern const std::array<SerialChipRow, kSerialChipRows> SerialChipTable;

// The last row with these codes, or null (also for any code FFh).
const SerialChipRow* FindSerialChip(uint8_t maker, uint8_t device);
// The row's size, 64 KiB where the row gives none.
uint32_t SerialChipFlashSize(const SerialChipRow& row);

}  // namespace tarvo
