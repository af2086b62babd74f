// The Windows calls of the SCSI hosts, behind a table of function pointers so
// that a test can stand in for the system (and for the ASPI manager) and check
// the request blocks the hosts build. systemWin32ScsiApi() holds the real ones.
#pragma once
#include <windows.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <cstddef>
#include <cstdint>

namespace tarvo {

struct Win32ScsiApi {
  DWORD(WINAPI* getLogicalDriveStrings)(DWORD length, LPSTR buffer);
  UINT(WINAPI* getDriveType)(LPCSTR root);
  HANDLE(WINAPI* createFile)(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD flags, HANDLE templateFile);
  BOOL(WINAPI* deviceIoControl)(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                LPDWORD returned, LPOVERLAPPED overlapped);
  BOOL(WINAPI* closeHandle)(HANDLE handle);
  DWORD(WINAPI* getLastError)();
  HMODULE(WINAPI* loadLibrary)(LPCSTR name);
  FARPROC(WINAPI* getProcAddress)(HMODULE module, LPCSTR name);
  BOOL(WINAPI* freeLibrary)(HMODULE module);
  HANDLE(WINAPI* createEvent)(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
  DWORD(WINAPI* waitForSingleObject)(HANDLE handle, DWORD milliseconds);
};

const Win32ScsiApi& systemWin32ScsiApi();

inline constexpr DWORD kIoctlScsiPassThroughDirect = 0x4D014;
inline constexpr DWORD kIoctlScsiGetAddress = 0x41018;
static_assert(IOCTL_SCSI_PASS_THROUGH_DIRECT == kIoctlScsiPassThroughDirect);
static_assert(IOCTL_SCSI_GET_ADDRESS == kIoctlScsiGetAddress);
static_assert(sizeof(SCSI_ADDRESS) == 8);

// The 80-byte pass-through request: the system's SCSI_PASS_THROUGH_DIRECT,
// 4 unused bytes, the 24-byte sense area at byte 48 and 8 unused bytes.
struct PassThroughRequest {
  SCSI_PASS_THROUGH_DIRECT sptd;
  ULONG unused1;
  UCHAR sense[24];
  UCHAR unused2[8];
};
static_assert(sizeof(void*) != 4 || sizeof(SCSI_PASS_THROUGH_DIRECT) == 44);
static_assert(sizeof(void*) != 4 || sizeof(PassThroughRequest) == 80);
static_assert(sizeof(void*) != 4 || offsetof(PassThroughRequest, sense) == 48);

// ASPI request blocks (byte layouts of the ASPI for Win32 interface).
namespace aspi {
inline constexpr uint8_t kHaInquiry = 0x00, kGetDeviceType = 0x01, kExecScsiCommand = 0x02;
inline constexpr uint8_t kStatusPending = 0x00, kStatusComplete = 0x01, kStatusError = 0x04;
inline constexpr uint8_t kFlagDataIn = 0x08, kFlagDataOut = 0x10, kFlagEventNotify = 0x40;
inline constexpr size_t kHaInquirySize = 60, kGetDeviceTypeSize = 12, kExecSize = 80;
// SRB_HAInquiry: count at 8.  SRB_GDEVBlock: target 8, lun 9, type 10.
inline constexpr size_t kHaCount = 8, kDevTarget = 8, kDevLun = 9, kDevType = 10;
// SRB_ExecSCSICmd fields.
inline constexpr size_t kCmd = 0, kStatus = 1, kHaId = 2, kFlags = 3, kTarget = 8, kLun = 9, kBufLen = 12,
                        kBufPointer = 16, kSenseLen = 20, kCdbLen = 21, kHaStat = 22, kTargStat = 23,
                        kPostProc = 24, kCdb = 48, kSenseArea = 64;
inline constexpr uint8_t kSenseLength = 14;
using SupportInfoFn = DWORD(__cdecl*)();
using SendCommandFn = DWORD(__cdecl*)(void* srb);
}  // namespace aspi

}  // namespace tarvo
