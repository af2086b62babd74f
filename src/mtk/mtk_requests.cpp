// The request wrappers: each builds its block, sends it when the device is
// open and reads its reply; without a device nothing is sent and the result
// is 0.
#include "mtk/mtk_requests.h"

#include <algorithm>
#include <array>

#include "common/bytes.h"
#include "mtk/mtk_driver.h"

namespace tarvo {

bool MtkDriver::send(int request, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target) {
  if (!deviceHandle) return false;
  const MtkRequestInfo& info = kMtkRequests[request];
  const uint32_t code = isNT ? info.ntCode : info.win9xCode;
  if (code == 0) return false;
  return deviceHandle->request(code, input, output, target);
}

uint32_t MtkDriver::MtkReadPort(uint16_t port) {
  std::array<uint8_t, 16> in{};
  std::array<uint8_t, 4> out{};
  putLE32(&in[0], port);
  putLE32(&in[8], kMtkPortWidthDword);
  if (!send(MTK_READ_PORT, in, out)) return 0;
  return getLE32(out.data());
}

uint8_t MtkDriver::MtkWritePort(uint16_t port, uint32_t value) {
  std::array<uint8_t, 16> in{};
  std::array<uint8_t, 4> out{};
  putLE32(&in[0], port);
  putLE32(&in[4], value);
  putLE32(&in[8], kMtkPortWidthDword);
  return send(MTK_WRITE_PORT, in, out) ? 1 : 0;
}

uint32_t MtkDriver::MtkReadPci(uint32_t address) {
  std::array<uint8_t, 8> in{};
  putLE32(&in[0], address);
  if (!send(MTK_READ_PCI, in, {})) return 0;
  return getLE32(&in[4]);  // the driver answers in the block's second word
}

uint8_t MtkDriver::MtkWritePci(uint32_t address, uint32_t value) {
  std::array<uint8_t, 8> in{};
  putLE32(&in[0], address);
  putLE32(&in[4], value);
  return send(MTK_WRITE_PCI, in, {}) ? 1 : 0;
}

uint8_t MtkDriver::MtkStopCdrom() { return send(MTK_STOP_CDROM, {}, {}) ? 1 : 0; }

uint8_t MtkDriver::MtkSelectDevice(uint16_t port, uint8_t device, uint32_t partnerPresent) {
  std::array<uint8_t, 16> in{};
  std::array<uint8_t, 4> out{};
  putLE32(&in[0], port);
  in[4] = device;
  putLE32(&in[8], 1);
  putLE32(&in[12], partnerPresent);
  if (!send(MTK_SELECT_DEVICE, in, out)) return 0;
  return out[0];
}

uint32_t MtkDriver::MtkPollInquiry() {
  std::array<uint8_t, kExchangeSize> in = exchangeBuffer;
  if (!send(MTK_POLL_INQUIRY, in, exchangeBuffer)) return 0;
  return getLE32(&exchangeBuffer[kExchangeDone]);
}

uint8_t MtkDriver::MtkReadFlashByte(uint32_t address, uint8_t& data) {
  std::array<uint8_t, 16> in{};
  std::array<uint8_t, 16> out{};
  data = 0;
  putLE32(&in[0], address);
  putLE32(&in[8], 1);
  if (!send(MTK_READ_FLASH_BYTE, in, out)) return 0;
  data = out[4];
  return out[12];
}

uint8_t MtkDriver::MtkReadFlashBlock(uint32_t offset, uint8_t* destination) {
  std::array<uint8_t, 140> in{};
  std::array<uint8_t, 4> out{};
  putLE32(&in[0], offset);
  // The driver writes through this address (the program is a 32-bit process).
  putLE32(&in[136], uint32_t(reinterpret_cast<uintptr_t>(destination)));
  if (!send(MTK_READ_FLASH_BLOCK, in, out, {destination, 256})) return 0;
  return out[0];
}

namespace {
std::array<uint8_t, 140> chunkBlock(uint32_t address, const uint8_t* data128) {
  std::array<uint8_t, 140> in{};
  putLE32(&in[0], address);
  std::copy(data128, data128 + 128, in.begin() + 8);
  return in;
}
}  // namespace

uint8_t MtkDriver::MtkWritePage(uint32_t address, const uint8_t* data128) {
  std::array<uint8_t, 140> in = chunkBlock(address, data128);
  std::array<uint8_t, 4> out{};
  if (!send(MTK_WRITE_PAGE, in, out)) return 0;
  return out[0];
}

uint8_t MtkDriver::MtkWriteBytes(uint32_t address, const uint8_t* data128) {
  std::array<uint8_t, 140> in = chunkBlock(address, data128);
  std::array<uint8_t, 4> out{};
  if (!send(MTK_WRITE_BYTES, in, out)) return 0;
  return out[0];
}

uint8_t MtkDriver::MtkIdentifyFlash(uint32_t retry, uint8_t& maker, uint8_t& device) {
  std::array<uint8_t, 16> in{};
  std::array<uint8_t, 16> out{};
  maker = device = 0;
  putLE32(&in[8], retry);
  if (!send(MTK_IDENTIFY_FLASH, in, out)) return 0;
  maker = out[0];
  device = out[4];
  return out[12];
}

namespace {
uint8_t statusOnly(bool sent, const std::array<uint8_t, 4>& out) { return sent ? out[0] : 0; }
}  // namespace

uint8_t MtkDriver::MtkEraseFlash() {
  std::array<uint8_t, 4> out{};
  return statusOnly(send(MTK_ERASE_FLASH, {}, out), out);
}

uint8_t MtkDriver::MtkEnterFlash() {
  std::array<uint8_t, 4> out{};
  return statusOnly(send(MTK_ENTER_FLASH, {}, out), out);
}

uint8_t MtkDriver::MtkResetDevice() {
  std::array<uint8_t, 4> out{};
  return statusOnly(send(MTK_RESET_DEVICE, {}, out), out);
}

uint8_t MtkDriver::MtkReadIdentify(uint8_t* identify) {
  std::array<uint8_t, 520> in{};
  std::array<uint8_t, 520> out{};
  if (!send(MTK_READ_IDENTIFY, in, out)) return 0;
  std::copy(out.begin(), out.begin() + 512, identify);
  return out[512];
}

uint8_t MtkDriver::MtkSetTransferMode(uint8_t mode) {
  std::array<uint8_t, 520> in{};
  std::array<uint8_t, 4> out{};
  in[0] = kSetFeaturesTransferMode;
  in[1] = mode;
  if (!send(MTK_SET_TRANSFER_MODE, in, out)) return 0;
  return out[0];
}

}  // namespace tarvo
