// CRC-32 as IEEE 802.3, zip and PNG define it: polynomial 04C11DB7h
// reflected (EDB88320h), initial value and final XOR FFFFFFFFh.
#pragma once
#include <cstdint>
#include <span>

namespace tarvo {

// The CRC-32 of the bytes before `bytes` (0 before the first) extended over
// `bytes`: crc32Update(crc32Of(a), b) equals crc32Of(a followed by b).
uint32_t crc32Update(uint32_t crc, std::span<const uint8_t> bytes);

// The CRC-32 of `bytes` (0 for none).
inline uint32_t crc32Of(std::span<const uint8_t> bytes) { return crc32Update(0, bytes); }

}  // namespace tarvo
