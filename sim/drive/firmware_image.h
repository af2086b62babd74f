// A firmware image as the simulated drive reads its identity from it:
// deterministic filler with the standard INQUIRY reply of a drive running it
// (vendor, product, revision) at offset 0x1000. Tests, benchmarks and the demo
// image tool build their images with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::sim {

inline constexpr uint32_t kIdentityOffset = 0x1000;

std::vector<uint8_t> firmwareImage(uint32_t size, const std::string& vendor, const std::string& product,
                                   const std::string& revision);

}  // namespace tarvo::sim
