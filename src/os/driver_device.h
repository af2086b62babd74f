// The driver-device seam: a kernel driver's device opened by name, and
// synchronous requests to it (a control code, the request bytes, the reply
// bytes). Windows side: CreateFileA, DeviceIoControl and CloseHandle, nothing
// more. Linux side: nothing can be opened (there is no such driver there).
// Tests and demo builds open the simulator's driver model instead.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tarvo {

// The CreateFileA parameters a device is opened with (the Windows values).
struct DeviceOpenParameters {
  uint32_t access = 0;       // GENERIC_READ 0x80000000 | GENERIC_WRITE 0x40000000, or 0
  uint32_t shareMode = 0;
  uint32_t creation = 0;     // CREATE_NEW 1, or 0
  uint32_t attributes = 0;   // FILE_ATTRIBUTE_NORMAL 0x80, or 0
  bool operator==(const DeviceOpenParameters&) const = default;
};

inline constexpr uint32_t kGenericRead = 0x80000000u;
inline constexpr uint32_t kGenericWrite = 0x40000000u;
inline constexpr uint32_t kCreateNew = 1;
inline constexpr uint32_t kFileAttributeNormal = 0x80;

// One open device; closed when destroyed.
class DriverDevice {
 public:
  virtual ~DriverDevice() = default;
  // Sends one request and waits for it. `input` is the request block; a
  // driver may write into it (the 9x line returns some values there).
  // `output` is the reply area. `target` is memory that the request block
  // points to by address (the destination of a block read): the real driver
  // writes through the address in the block, a model writes into `target`,
  // because a 64-bit build cannot carry the address in the block's 32-bit
  // word. True when the system accepted the request (DeviceIoControl's
  // result); `returned` (when given) receives the reply byte count.
  virtual bool request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output,
                       std::span<uint8_t> target = {}, uint32_t* returned = nullptr) = 0;
};

// Opens `name` ("\\.\MtkSys") with `parameters`; null on failure, with the
// system's error code in `error`.
std::unique_ptr<DriverDevice> openSystemDriverDevice(const std::string& name,
                                                     const DeviceOpenParameters& parameters,
                                                     uint32_t& error);

}  // namespace tarvo
