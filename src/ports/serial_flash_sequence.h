// The steps of TSerialDriver::FlashSelectedDrive (serial_flash.h), on the
// driver's flash state and the engine's selected drive. Internal to the
// direct port path: serial_flash.cpp runs the steps, serial_flash_program.cpp
// holds the erase and program rules.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "ports/flash_window.h"
#include "ports/serial_driver.h"

namespace tarvo {

struct SerialFamilyRule;

class SerialFlashSequence {
 public:
  explicit SerialFlashSequence(TSerialDriver& driver);
  // The whole flash; the code is left in the driver's result.
  bool run();

 private:
  void report(std::string_view text);
  void fail(int32_t code) { d_.result_ = code; }
  // A failed chip wait: the drive no longer answering, else the chip busy.
  void failWait(int32_t busyCode);

  // --- drive steps (serial_flash.cpp) ---
  void ClearUnitAttention();
  bool EnterFlashMode();
  void LeaveFlashMode();
  bool CheckFlashType();
  bool IdentifySerialFlash();
  bool ImageFits();

  // --- SPI commands through the window (serial_flash_program.cpp) ---
  void command(uint8_t opcode);
  void writeAddress(uint32_t address);
  void send(uint16_t count, uint16_t receive = 0);
  void writeEnable();
  void writeDisable();
  uint8_t readStatus();
  bool waitFlashStatus(uint8_t value, double seconds);
  bool waitNotBusy(double seconds);
  void unprotect(const SerialFamilyRule& rule);

  // --- erase, program, read back (serial_flash_program.cpp) ---
  bool ProgramImage();
  bool erase(const SerialFamilyRule& rule);
  bool eraseSectors(const SerialFamilyRule& rule);
  bool sectorErase(uint32_t address, uint8_t opcode);
  bool chipErase(const SerialFamilyRule& rule);
  void pageProgram(uint32_t address, const uint8_t* data);
  void byteSequenceProgram(uint32_t address, const uint8_t* data);
  bool readBack(const SerialFamilyRule& rule, uint32_t address, const uint8_t* data, uint32_t length);
  // One block into the block buffer with the family's read opcode.
  void readBlock(const SerialFamilyRule& rule, uint32_t address);
  // The whole chip read and handed to the backup sink; true when saved.
  bool backupChip(const SerialFamilyRule& rule);

  TSerialDriver& d_;
  SerialFlashState& s_;
  uint16_t port_ = 0;
  uint8_t device_ = 0;
  std::optional<FlashWindow> window_;
};

}  // namespace tarvo
