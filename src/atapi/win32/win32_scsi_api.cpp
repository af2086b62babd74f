#include "atapi/win32/win32_scsi_api.h"

namespace tarvo {

namespace {
DWORD WINAPI getLastErrorThunk() { return ::GetLastError(); }
}  // namespace

const Win32ScsiApi& systemWin32ScsiApi() {
  static const Win32ScsiApi api = {
      ::GetLogicalDriveStringsA, ::GetDriveTypeA,  ::CreateFileA,  ::DeviceIoControl,
      ::CloseHandle,             getLastErrorThunk, ::LoadLibraryA, ::GetProcAddress,
      ::FreeLibrary,             ::CreateEventA,    ::WaitForSingleObject,
  };
  return api;
}

}  // namespace tarvo
