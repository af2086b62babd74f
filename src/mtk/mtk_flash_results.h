// Result codes of the MTK path's flash sequence (MtkDriver::result()). Every
// non-zero code is a failed flash for the worker and the completion.
#pragma once
#include <cstdint>

namespace tarvo {

inline constexpr uint8_t kMtkResultOk = 0;
inline constexpr uint8_t kMtkResultReadBlockFailed = 8;    // a 256-byte block could not be read
inline constexpr uint8_t kMtkResultWriteFailed = 9;        // a chunk was not written in six attempts
inline constexpr uint8_t kMtkResultEraseFailed = 10;       // the chip erase did not complete
inline constexpr uint8_t kMtkResultVerifyFailed = 11;      // a chunk did not read back in six attempts
inline constexpr uint8_t kMtkResultUnknownChip = 13;       // no answer, or not in MtkChipTable after two tries
inline constexpr uint8_t kMtkResultPreserveTooLong = 17;   // the preserve range goes past the chip's end
// The image cannot be written as given (longer than the bank addressing
// reaches, or none at all); nothing was sent to the driver.
inline constexpr uint8_t kMtkResultImageRejected = 18;
// The dump file could not be created; nothing was read from the drive.
inline constexpr uint8_t kMtkResultDumpFileFailed = 19;

// The image is addressed as 32 banks of 32 KiB.
inline constexpr uint32_t kMtkBankSize = 32768;
inline constexpr uint32_t kMtkBanks = 32;
inline constexpr uint32_t kMtkMaxImage = kMtkBankSize * kMtkBanks;  // 1 MiB
inline constexpr uint32_t kMtkChunk = 128;       // bytes per write request
inline constexpr uint32_t kMtkBlock = 256;       // bytes per block read
inline constexpr int kMtkChunkAttempts = 6;      // write and verify failures together

}  // namespace tarvo
