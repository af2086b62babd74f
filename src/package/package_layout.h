// Byte layout of the package region: parameter block, four key tables and the
// image area. Every offset is from the start of the package.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tarvo::pkg {

inline constexpr size_t kParameterBlockSize = 0x828;
inline constexpr size_t kKeyTablesOffset = 0x828;
inline constexpr size_t kKeyTableSize = 1024;
inline constexpr size_t kImageAreaOffset = 0x1828;
inline constexpr size_t kImageAreaSize = 4u * 1024u * 1024u;
inline constexpr size_t kPackageSize = kImageAreaOffset + kImageAreaSize;

inline constexpr int kGroupCount = 4;
inline constexpr int kRecordsPerGroup = 8;
inline constexpr int kOptionCount = 32;

// Texts of the parameter block: offset and slot size.
inline constexpr size_t kAuthorTagOffset = 0x000, kAuthorTagSize = 21;
inline constexpr size_t kAuthorSwitchOffset = 0x013;
inline constexpr size_t kToolVersionOffset = 0x015, kToolVersionSize = 13;
inline constexpr size_t kContactOffset = 0x022, kContactSize = 15;
inline constexpr size_t kCaptionOffset = 0x031, kCaptionSize = 64;
inline constexpr size_t kReleaseDateOffset = 0x071, kReleaseDateSize = 12;
inline constexpr size_t kNetworkAddressOffset = 0x07D, kNetworkAddressSize = 32;
inline constexpr size_t kModelNameOffset = 0x09D, kModelNameSize = 65;
inline constexpr size_t kConstraintsLabelOffset = 0x0DE, kConstraintsLabelSize = 16;
inline constexpr size_t kTransferSizeOffset = 0x0EE, kTransferSizeSize = 18;
inline constexpr size_t kTrayLabelOffset = 0x100, kTrayLabelSize = 15;
inline constexpr size_t kTrayCyclesOffset = 0x10F, kTrayCyclesSize = 3;
inline constexpr size_t kRecordsOffset = 0x112;
inline constexpr size_t kRecordSize = 48;
inline constexpr size_t kGroupStride = kRecordSize * kRecordsPerGroup;  // 384
inline constexpr size_t kOptionLabelOffset = 0x712, kOptionLabelSize = 9;
inline constexpr size_t kOptionsOffset = 0x71B;

// Per-group fields: a label, then the value.
inline constexpr size_t kImageStartFieldOffset = 0x73C, kImageStartFieldStride = 22, kImageStartLabelSize = 11;
inline constexpr size_t kImageSizeFieldOffset = 0x794, kImageSizeFieldStride = 21, kImageSizeLabelSize = 10;
inline constexpr size_t kNewRevisionFieldOffset = 0x7E8, kNewRevisionFieldStride = 16, kNewRevisionLabelSize = 8;
inline constexpr size_t kDigitCount = 10;       // digits of image start and size, then NUL
inline constexpr size_t kNewRevisionSize = 8;   // value bytes of a new revision

// Fields of one constraint record: offset inside the record and size.
inline constexpr size_t kLowRevisionOffset = 0, kRevisionFieldSize = 8;
inline constexpr size_t kHighRevisionOffset = 8;
inline constexpr size_t kVendorOffset = 16, kVendorFieldSize = 12, kVendorWidth = 8;
inline constexpr size_t kProductOffset = 28, kProductFieldSize = 20, kProductWidth = 16;

constexpr size_t imageStartDigitsOffset(int g) { return kImageStartFieldOffset + kImageStartFieldStride * size_t(g) + kImageStartLabelSize; }
constexpr size_t imageSizeDigitsOffset(int g) { return kImageSizeFieldOffset + kImageSizeFieldStride * size_t(g) + kImageSizeLabelSize; }
constexpr size_t newRevisionOffset(int g) { return kNewRevisionFieldOffset + kNewRevisionFieldStride * size_t(g) + kNewRevisionLabelSize; }
constexpr size_t recordOffset(int g, int k) { return kRecordsOffset + kGroupStride * size_t(g) + kRecordSize * size_t(k); }
constexpr size_t keyTableOffset(int g) { return kKeyTablesOffset + kKeyTableSize * size_t(g); }

static_assert(imageStartDigitsOffset(0) == 0x747);
static_assert(imageSizeDigitsOffset(0) == 0x79E);
static_assert(newRevisionOffset(0) == 0x7F0);
static_assert(recordOffset(3, 7) + kRecordSize == kOptionLabelOffset);
static_assert(newRevisionOffset(3) + kNewRevisionSize == kParameterBlockSize);
static_assert(kOptionsOffset + kOptionCount + 1 == kImageStartFieldOffset);

}  // namespace tarvo::pkg
