// A small scripted drive for the AtapiDevice tests: a download buffer, an
// identity, a flash identification, and a hook through which a test answers
// or fails any command. Every command costs virtual time, as a real one does.
#pragma once
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "atapi/atapi_device.h"
#include "os/clock.h"
#include "sim/atapi_host.h"
#include "sim/scsi_target.h"

namespace tarvo::test {

inline sim::ScsiReply senseReply(uint8_t key, uint8_t asc, uint8_t ascq = 0) {
  sim::ScsiReply r;
  r.status = sim::ScsiReply::kCheckCondition;
  r.sense[0] = 0x70;
  r.sense[2] = key;
  r.sense[7] = 10;
  r.sense[12] = asc;
  r.sense[13] = ascq;
  return r;
}

struct Command {
  std::array<uint8_t, 12> cdb;
  sim::DataDirection direction;
  uint32_t length;
  std::vector<uint8_t> out;  // the data-out phase
  double at;                 // virtual seconds when it arrived
};

class ScriptedDrive : public sim::ScsiTarget {
 public:
  using Hook = std::function<std::optional<sim::ScsiReply>(const Command&, uint8_t* data)>;

  std::string vendor = "KORVA", product = "DVD-RW DR1000", revision = "1.00";
  std::array<uint8_t, 4> flashId{0xDA, 0xB5, 0x00, 0x01};  // answered to DF 11 00; zero: none
  double costMs = 1.0;
  Hook hook;
  std::vector<Command> log;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(0x100000);

  sim::ScsiReply execute(const uint8_t cdb[12], sim::DataDirection dir, uint8_t* data, uint32_t length) override {
    processClock().sleepMs(costMs);
    Command c{{}, dir, length, {}, double(processClock().now()) / double(processClock().frequency())};
    std::memcpy(c.cdb.data(), cdb, 12);
    if (dir == sim::DataDirection::Out && data) c.out.assign(data, data + length);
    log.push_back(c);
    if (hook) {
      if (auto r = hook(c, data)) return *r;
    }
    return answer(c, data);
  }

  sim::ScsiReply answer(const Command& c, uint8_t* data) {
    sim::ScsiReply ok;
    const uint32_t n = c.length;
    switch (c.cdb[0]) {
      case 0x12: {
        uint8_t reply[110] = {};
        reply[0] = 0x05;
        reply[4] = 91;
        auto put = [&](size_t at, const std::string& s, size_t width) {
          for (size_t i = 0; i < width; ++i) reply[at + i] = i < s.size() ? uint8_t(s[i]) : ' ';
        };
        put(8, vendor, 8);
        put(16, product, 16);
        put(32, revision, 4);
        put(36, "VENDORSPECIFIC16", 16);
        ok.transferred = std::min<uint32_t>(n, sizeof reply);
        std::memcpy(data, reply, ok.transferred);
        return ok;
      }
      case 0xDF:
        if (c.cdb[1] == 0x11 && c.cdb[2] == 0x00) {
          std::memset(data, 0, n);
          std::memcpy(data, flashId.data(), std::min<uint32_t>(4, n));
          ok.transferred = n;
        }
        return ok;
      case 0x3B: {
        const uint32_t offset = (uint32_t(c.cdb[3]) << 16) | (uint32_t(c.cdb[4]) << 8) | c.cdb[5];
        if (c.direction == sim::DataDirection::Out && offset + n <= buffer.size())
          std::memcpy(buffer.data() + offset, c.out.data(), n);
        ok.transferred = n;
        return ok;
      }
      case 0x3C: {
        const uint32_t offset = (uint32_t(c.cdb[3]) << 16) | (uint32_t(c.cdb[4]) << 8) | c.cdb[5];
        if (offset + n <= buffer.size()) std::memcpy(data, buffer.data() + offset, n);
        ok.transferred = n;
        return ok;
      }
      default:
        ok.transferred = n;
        return ok;
    }
  }

  size_t count(uint8_t opcode) const {
    size_t k = 0;
    for (const auto& c : log) k += c.cdb[0] == opcode;
    return k;
  }
};

// A simulated host that pretends to be a real one (for the placeholder guard).
class RealLookingHost : public sim::SimScsiHost {
 public:
  using SimScsiHost::SimScsiHost;
  bool isSimulated() const override { return false; }
};

inline sim::SimDriveSlot slotAt(ScriptedDrive* drive, int16_t host, int16_t path = 0, int16_t target = 0,
                                int16_t lun = 0, std::string root = "D:\\") {
  sim::SimDriveSlot s;
  s.root = std::move(root);
  s.target = drive;
  s.address = {host, path, target, lun};
  return s;
}

// One drive at D:\, selected, with the given platform.
struct OneDrive {
  explicit OneDrive(AtapiPlatform platform = {}) {
    auto host = std::make_unique<sim::SimScsiHost>(std::vector<sim::SimDriveSlot>{slotAt(&drive, 1)});
    simHost = host.get();
    device = std::make_unique<AtapiDevice>(std::move(host), platform);
    device->transferSize = 4096;
    device->SelectDrive(0);
    drive.log.clear();
  }
  ScriptedDrive drive;
  sim::SimScsiHost* simHost = nullptr;
  std::unique_ptr<AtapiDevice> device;
};

}  // namespace tarvo::test
