// The driver-device seam on Windows: CreateFileA, DeviceIoControl and
// CloseHandle, nothing more.
#include <windows.h>

#include "os/driver_device.h"

namespace tarvo {

namespace {

class Win32DriverDevice final : public DriverDevice {
 public:
  explicit Win32DriverDevice(HANDLE handle) : handle_(handle) {}
  ~Win32DriverDevice() override { CloseHandle(handle_); }
  Win32DriverDevice(const Win32DriverDevice&) = delete;
  Win32DriverDevice& operator=(const Win32DriverDevice&) = delete;

  // `target` needs no handling here: the driver writes through the address
  // the block carries.
  bool request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t>,
               uint32_t* returned) override {
    DWORD count = 0;
    const BOOL ok = DeviceIoControl(handle_, code, input.empty() ? nullptr : input.data(), DWORD(input.size()),
                                    output.empty() ? nullptr : output.data(), DWORD(output.size()), &count,
                                    nullptr);
    if (returned) *returned = count;
    return ok != FALSE;
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<DriverDevice> openSystemDriverDevice(const std::string& name, const DeviceOpenParameters& p,
                                                     uint32_t& error) {
  HANDLE handle = CreateFileA(name.c_str(), p.access, p.shareMode, nullptr, p.creation, p.attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return nullptr;
  }
  error = 0;
  return std::make_unique<Win32DriverDevice>(handle);
}

}  // namespace tarvo
