// The MTK driver's request vocabulary: one id per request, its control code
// on each OS line and its block lengths. NT codes are CTL_CODE(9500h,
// function, METHOD_BUFFERED, FILE_ANY_ACCESS) with functions from 900h; the
// 9x build (MTKVXD.VXD) takes small codes. 0: the line has no such request.
#pragma once
#include <cstdint>

namespace tarvo {

enum MtkRequestId : int {
  MTK_READ_PORT,
  MTK_WRITE_PORT,
  MTK_READ_PCI,
  MTK_WRITE_PCI,
  MTK_STOP_CDROM,
  MTK_SELECT_DEVICE,
  MTK_POLL_INQUIRY,
  MTK_READ_FLASH_BYTE,
  MTK_READ_FLASH_BLOCK,
  MTK_WRITE_PAGE,
  MTK_WRITE_BYTES,
  MTK_IDENTIFY_FLASH,
  MTK_ERASE_FLASH,
  MTK_ENTER_FLASH,
  MTK_RESET_DEVICE,
  MTK_READ_IDENTIFY,
  MTK_SET_TRANSFER_MODE,
  kMtkRequestIds
};

// CTL_CODE(DeviceType, Function, Method, Access) of winioctl.h.
constexpr uint32_t ctlCode(uint32_t deviceType, uint32_t function, uint32_t method, uint32_t access) {
  return deviceType << 16 | access << 14 | function << 2 | method;
}
inline constexpr uint32_t kMtkDeviceType = 0x9500;
constexpr uint32_t mtkNtCode(uint32_t function) { return ctlCode(kMtkDeviceType, function, 0, 0); }

struct MtkRequestInfo {
  uint32_t ntCode;
  uint32_t win9xCode;
  uint32_t inputLength;
  uint32_t outputLength;
};

inline constexpr MtkRequestInfo kMtkRequests[kMtkRequestIds] = {
    {mtkNtCode(0x900), 0, 16, 4},           // MTK_READ_PORT
    {mtkNtCode(0x901), 0, 16, 4},           // MTK_WRITE_PORT
    {0, 0x1000, 8, 0},                      // MTK_READ_PCI
    {0, 0x1001, 8, 0},                      // MTK_WRITE_PCI
    {0, 0x1003, 0, 0},                      // MTK_STOP_CDROM
    {mtkNtCode(0x905), 0x1009, 16, 4},      // MTK_SELECT_DEVICE
    {mtkNtCode(0x912), 0x1013, 520, 520},   // MTK_POLL_INQUIRY
    {mtkNtCode(0x907), 0x100A, 16, 16},     // MTK_READ_FLASH_BYTE
    {mtkNtCode(0x917), 0x1018, 140, 4},     // MTK_READ_FLASH_BLOCK
    {mtkNtCode(0x909), 0x1006, 140, 4},     // MTK_WRITE_PAGE
    {mtkNtCode(0x911), 0x1012, 140, 4},     // MTK_WRITE_BYTES
    {mtkNtCode(0x90A), 0x100B, 16, 16},     // MTK_IDENTIFY_FLASH
    {mtkNtCode(0x90B), 0x100C, 0, 4},       // MTK_ERASE_FLASH
    {mtkNtCode(0x90E), 0x100E, 0, 4},       // MTK_ENTER_FLASH
    {mtkNtCode(0x90D), 0x100F, 0, 4},       // MTK_RESET_DEVICE
    {mtkNtCode(0x90F), 0x1010, 520, 520},   // MTK_READ_IDENTIFY
    {mtkNtCode(0x910), 0x1011, 520, 4},     // MTK_SET_TRANSFER_MODE
};

// Port access width in the port requests: a double word.
inline constexpr uint32_t kMtkPortWidthDword = 3;
// SET FEATURES subcommand: set the transfer mode (ATA/ATAPI-6 8.37.1).
inline constexpr uint8_t kSetFeaturesTransferMode = 0x03;

}  // namespace tarvo
