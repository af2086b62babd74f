// The template's sample parameter block: what an unfilled executable carries
// in its package region. The builder starts every package from it.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "package/package_layout.h"

namespace tarvo {

namespace template_detail {

constexpr void put(std::array<uint8_t, pkg::kParameterBlockSize>& b, size_t at, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) b[at + i] = uint8_t(text[i]);
}

constexpr void putDigits(std::array<uint8_t, pkg::kParameterBlockSize>& b, size_t at, uint32_t value) {
  for (size_t i = 0; i < pkg::kDigitCount; ++i) {
    b[at + pkg::kDigitCount - 1 - i] = uint8_t('0' + value % 10);
    value /= 10;
  }
}

}  // namespace template_detail

// Text of the label before image start g ("BIN_START1=" ...), image size g and
// new revision g. g counts from 0; the labels count from 1.
constexpr std::array<char, 11> imageStartLabel(int g) {
  return {'B', 'I', 'N', '_', 'S', 'T', 'A', 'R', 'T', char('1' + g), '='};
}
constexpr std::array<char, 10> imageSizeLabel(int g) {
  return {'B', 'I', 'N', '_', 'S', 'I', 'Z', 'E', char('1' + g), '='};
}
constexpr std::array<char, 8> newRevisionLabel(int g) { return {'N', 'E', 'W', '_', 'F', 'W', char('1' + g), '='}; }

inline constexpr std::string_view kConstraintsLabel = "FW_CONSTRAINTS=";  // followed by NUL
inline constexpr std::string_view kTrayLabel = "TRAY_OUT_IN_NO=";          // no NUL
inline constexpr std::string_view kOptionLabel = "PARA_OPT=";
inline constexpr std::string_view kUnusedRevision = "N/A    ";

// Text of the low revision of the placeholder record (g, k): "#FLSH" and the
// group and record numbers counted from 1.
constexpr std::array<char, 7> placeholderLowRevision(int g, int k) {
  return {'#', 'F', 'L', 'S', 'H', char('1' + g), char('1' + k)};
}

// The template's sample parameter block.
constexpr std::array<uint8_t, pkg::kParameterBlockSize> templateParameterBlock() {
  using namespace pkg;
  using template_detail::put;
  std::array<uint8_t, kParameterBlockSize> b{};
  put(b, kAuthorTagOffset, "[Programmed by Meru]");
  put(b, kToolVersionOffset, "v1.0.00");
  put(b, kContactOffset, "886-2-27000000");
  put(b, kCaptionOffset, "MERU DVD RW QT-M41B Firmware Update");
  put(b, kReleaseDateOffset, "2026/12/13");
  put(b, kNetworkAddressOffset, "00-00-00-00-00-00");
  put(b, kModelNameOffset, "MERU DVD RW QT-M41B");
  put(b, kConstraintsLabelOffset, kConstraintsLabel);
  put(b, kTransferSizeOffset, "4096");
  put(b, kTrayLabelOffset, kTrayLabel);
  put(b, kTrayCyclesOffset, "00");
  for (int g = 0; g < kGroupCount; ++g) {
    for (int k = 0; k < kRecordsPerGroup; ++k) {
      const size_t r = recordOffset(g, k);
      if (g == 0 && k == 0) {
        put(b, r + kLowRevisionOffset, "QM4!");
        put(b, r + kHighRevisionOffset, "QM4~");
        put(b, r + kVendorOffset, "MERU    ");
        put(b, r + kProductOffset, "DVD RW QT-M41B  ");
      } else if (g == 0 && k == 1) {
        put(b, r + kLowRevisionOffset, "000!");
        put(b, r + kHighRevisionOffset, "000~");
        put(b, r + kVendorOffset, "DVDRW   ");
        put(b, r + kProductOffset, "BOOT            ");
      } else {
        const auto low = placeholderLowRevision(g, k);
        put(b, r + kLowRevisionOffset, std::string_view(low.data(), low.size()));
        put(b, r + kHighRevisionOffset, "#");
        put(b, r + kVendorOffset, "#");
        put(b, r + kProductOffset, "#");
      }
    }
  }
  put(b, kOptionLabelOffset, kOptionLabel);
  // Mode 0, English, the usual checks on; option 11 is '0': the template carries no image.
  put(b, kOptionsOffset, "00011010010001101011000000000000");
  for (int g = 0; g < kGroupCount; ++g) {
    const auto s = imageStartLabel(g);
    put(b, kImageStartFieldOffset + kImageStartFieldStride * size_t(g), std::string_view(s.data(), s.size()));
    template_detail::putDigits(b, imageStartDigitsOffset(g), 0);
    const auto z = imageSizeLabel(g);
    put(b, kImageSizeFieldOffset + kImageSizeFieldStride * size_t(g), std::string_view(z.data(), z.size()));
    template_detail::putDigits(b, imageSizeDigitsOffset(g), 0);
    const auto n = newRevisionLabel(g);
    put(b, kNewRevisionFieldOffset + kNewRevisionFieldStride * size_t(g), std::string_view(n.data(), n.size()));
    put(b, newRevisionOffset(g), kUnusedRevision);
  }
  return b;
}

}  // namespace tarvo
