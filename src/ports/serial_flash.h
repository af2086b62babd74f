// The serial-flash sequence of the direct port path: TSerialDriver's
// FlashSelectedDrive and its steps. The drive is unlocked, put into flash
// mode, its serial chip identified from SerialChipTable, erased and
// programmed by the rules of its family in 256-byte blocks, each block read
// back and compared, and flash mode is left on every path that entered it.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarvo {

// TSerialDriver's result after a flash. The worker counts every value but
// kSerialFlashOk as a failed flash.
enum SerialFlashResult : int32_t {
  kSerialFlashOk = 0,
  kSerialNoPort = 1,         // the selected record has no port
  kSerialNoDrive = 2,        // no drive selected
  kSerialNoFlashMode = 3,    // the drive never answered 71h..73h
  kSerialUnknownChip = 4,    // no usable window, or a chip not in SerialChipTable
  kSerialCannotErase = 5,    // a family without erase and program rules
  kSerialReadBack = 6,       // a block read back differently
  kSerialChipBusy = 7,       // the chip stayed busy past its datasheet's longest time
  kSerialImageUnfit = 8,     // no image, or one larger than the chip
  kSerialBackupFailed = 9,   // the firmware backup asked for was not saved; the chip is unchanged
  kSerialNoAnswer = 10,      // the drive stopped answering in flash mode (a window wait ran out)
};

// The step texts reported through the message callback.
namespace serial_text {
inline constexpr std::string_view kInitial = "Initial variable ...";
inline constexpr std::string_view kClearUnitAttention = "Clear unit attention ...";
inline constexpr std::string_view kUnlock = "Unlock low level flash ...";
inline constexpr std::string_view kEnter = "Entering flash mode ...";
inline constexpr std::string_view kCheck = "Checking flash type ...";
inline constexpr std::string_view kBackup = "Backup ...";
inline constexpr std::string_view kUpdating = "Updating ...";
inline constexpr std::string_view kLeaving = "Leaving flash mode ...";
}  // namespace serial_text

}  // namespace tarvo
