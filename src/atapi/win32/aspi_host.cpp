#include "atapi/win32/aspi_host.h"

#include <cstring>

#include "common/bytes.h"
#include "os/clock.h"

namespace tarvo {

static_assert(sizeof(void*) == 4, "the ASPI request blocks carry 32-bit pointers");

namespace {
uint32_t pointerValue(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }
uint8_t readStatus(const uint8_t* srb) { return *static_cast<const volatile uint8_t*>(srb + aspi::kStatus); }
}  // namespace

AspiHost::AspiHost(const Win32ScsiApi& api, ScsiHostMessageBox messageBox) : api_(api) {
  auto fail = [&](const char* text, const char* caption) {
    if (messageBox) messageBox(text, caption);
    unload();
  };
  module_ = api_.loadLibrary("WNASPI32");
  if (!module_) {
    if (messageBox) messageBox("LoadLibrary:\nWNASPI32.DLL not found.", "Error FS 002");
    return;
  }
  supportInfo_ = reinterpret_cast<aspi::SupportInfoFn>(
      reinterpret_cast<void*>(api_.getProcAddress(module_, "GetASPI32SupportInfo")));
  if (!supportInfo_) {
    fail("GetProcAddress:\nGetASPI32SupportInfo not fount.", "Error FS 003");
    return;
  }
  send_ = reinterpret_cast<aspi::SendCommandFn>(
      reinterpret_cast<void*>(api_.getProcAddress(module_, "SendASPI32Command")));
  if (!send_) {
    fail("GetProcAddress:\npfnSendASPI32Command not found.", "Error FS 004");
    return;
  }
  const uint8_t status = uint8_t((supportInfo_() >> 8) & 0xFF);
  switch (status) {
    case 0x01: return;
    case 0xE1: { fail("Old ASPI manager.", "GetASPISupportInfo:"); return; }
    case 0xE2: { fail("ASPI for Windows does not support real mode.", "GetASPISupportInfo:"); return; }
    case 0xE3: { fail("Could not find the ASPI manager.", "GetASPISupportInfo:"); return; }
    default: { fail("Error initializing ASPI.", "GetASPISupportInfo:"); return; }
  }
}

AspiHost::~AspiHost() { unload(); }

void AspiHost::unload() {
  if (module_) api_.freeLibrary(module_);
  module_ = nullptr;
  supportInfo_ = nullptr;
  send_ = nullptr;
}

uint8_t AspiHost::send(uint8_t* srb) {
  send_(srb);
  return readStatus(srb);
}

std::vector<ScsiProbe> AspiHost::scan(size_t maxDrives) {
  std::vector<ScsiProbe> probes;
  if (!ready()) return probes;
  uint8_t inquiry[aspi::kHaInquirySize] = {};
  inquiry[aspi::kCmd] = aspi::kHaInquiry;
  if (send(inquiry) != aspi::kStatusComplete) return probes;
  const int adapters = inquiry[aspi::kHaCount];
  for (int a = 0; a < adapters; ++a) {
    std::memset(inquiry, 0, sizeof inquiry);
    inquiry[aspi::kCmd] = aspi::kHaInquiry;
    inquiry[aspi::kHaId] = uint8_t(a);
    if (send(inquiry) != aspi::kStatusComplete) return probes;
    for (int t = 0; t < 16; ++t) {
      for (int l = 0; l < 8; ++l) {
        uint8_t device[aspi::kGetDeviceTypeSize] = {};
        device[aspi::kCmd] = aspi::kGetDeviceType;
        device[aspi::kHaId] = uint8_t(a);
        device[aspi::kDevTarget] = uint8_t(t);
        device[aspi::kDevLun] = uint8_t(l);
        if (send(device) != aspi::kStatusComplete || device[aspi::kDevType] != 5) continue;
        if (probes.size() >= maxDrives) return probes;
        ScsiProbe p;
        p.result = ProbeResult::Addressed;
        p.address = {int16_t(a), 0, int16_t(t), int16_t(l)};
        p.key = uint32_t(probes.size());
        probes.push_back(p);
      }
    }
  }
  return probes;
}

ScsiResult AspiHost::execute(const ScsiAddress& address, const uint8_t cdb[12], ScsiDirection direction,
                             uint8_t* data, uint32_t length, uint32_t timeoutSeconds) {
  ScsiResult result;
  if (!ready()) return result;
  uint8_t* srb = request_;
  std::memset(srb, 0, aspi::kExecSize);
  srb[aspi::kCmd] = aspi::kExecScsiCommand;
  srb[aspi::kHaId] = uint8_t(address.hostAdapter);
  srb[aspi::kFlags] = direction == ScsiDirection::In ? aspi::kFlagDataIn
                      : direction == ScsiDirection::Out ? aspi::kFlagDataOut
                                                        : 0;
  srb[aspi::kTarget] = uint8_t(address.target);
  srb[aspi::kLun] = uint8_t(address.lun);
  const bool noData = length == 0 || direction == ScsiDirection::None;
  putLE32(srb + aspi::kBufLen, length);
  putLE32(srb + aspi::kBufPointer, noData ? 0 : pointerValue(data));
  srb[aspi::kSenseLen] = aspi::kSenseLength;
  srb[aspi::kCdbLen] = 12;
  std::memcpy(srb + aspi::kCdb, cdb, 12);

  HANDLE event = api_.createEvent(nullptr, TRUE, FALSE, nullptr);
  const uint64_t waitMs64 = uint64_t(timeoutSeconds) * 1000u;
  const DWORD waitMs = waitMs64 >= INFINITE ? INFINITE - 1 : DWORD(waitMs64);
  if (event) {
    srb[aspi::kFlags] |= aspi::kFlagEventNotify;
    putLE32(srb + aspi::kPostProc, pointerValue(event));
    send_(srb);
    if (readStatus(srb) == aspi::kStatusPending) api_.waitForSingleObject(event, waitMs);
    api_.closeHandle(event);
  } else {
    send_(srb);
    // Poll until the manager finishes the request, within the time-out.
    Clock& clock = processClock();
    const int64_t deadline = clock.deadlineAfterMs(double(waitMs));
    while (readStatus(srb) == aspi::kStatusPending && clock.now() < deadline) clock.sleepMs(1);
  }

  const uint8_t status = readStatus(srb);
  std::memcpy(result.sense.data(), srb + aspi::kSenseArea, aspi::kSenseLength);
  result.senseLength = aspi::kSenseLength;
  result.scsiStatus = srb[aspi::kTargStat];
  if (status == aspi::kStatusComplete) {
    result.outcome = ScsiOutcome::Good;
    result.transferred = length;
  } else if (status == aspi::kStatusError && srb[aspi::kTargStat] != 0) {
    result.outcome = ScsiOutcome::Status;
  } else {
    result.outcome = ScsiOutcome::TransportError;
  }
  return result;
}

}  // namespace tarvo
