// What a simulated device looks like to a simulated SCSI host: one command
// descriptor block in, status, sense and data out.
#pragma once
#include <array>
#include <cstdint>

namespace tarvo::sim {

enum class DataDirection : uint8_t { Out = 0, In = 1, None = 2 };

struct ScsiReply {
  static constexpr uint8_t kGood = 0x00;
  static constexpr uint8_t kCheckCondition = 0x02;

  // The device did not answer at all (vanished, hung): the host sees a
  // transport failure, with no status and no sense data.
  bool transportFailed = false;
  uint8_t status = kGood;
  // Fixed-format sense data (response code 70h) when status is CHECK CONDITION.
  std::array<uint8_t, 18> sense{};
  // Data bytes moved in the data phase.
  uint32_t transferred = 0;

  uint8_t senseKey() const { return sense[2] & 0x0F; }
  uint8_t asc() const { return sense[12]; }
  uint8_t ascq() const { return sense[13]; }
};

class ScsiTarget {
 public:
  virtual ~ScsiTarget() = default;
  // Runs one command. `data` holds `length` bytes: the data-out phase for Out,
  // room for the data-in phase for In (the device fills at most `length`).
  // Costs virtual time on the process clock, as a real command takes time.
  virtual ScsiReply execute(const uint8_t cdb[12], DataDirection direction, uint8_t* data,
                            uint32_t length) = 0;
};

}  // namespace tarvo::sim
