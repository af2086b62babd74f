// The three ways the flash worker writes an image into a drive over AtapiDevice,
// and the read-back verify. Each returns true on success and sends nothing
// more after a failed command.
#pragma once
#include <cstdint>
#include <span>

namespace tarvo {

class AtapiDevice;

inline constexpr uint32_t kSmallImageSize = 0x20000;   // 128 KiB: the banked or legacy download
inline constexpr uint32_t kModelBlockSize = 16384;     // one FA block
inline constexpr uint32_t kModelMaxBlocks = 255;       // the FA block count is 8 bits wide
inline constexpr uint32_t kModelTailBytes = 16;

// 128 KiB download: FlashBanks in 4096-byte pieces when the drive names its
// flash chip, else the legacy F2 download.
bool download128K(AtapiDevice& device, const uint8_t* image, uint32_t size, bool wholeFlash);

// Standard download: ProfileFlash, a 1000 ms pause, and when asked the drive
// handshake (after up to 60 s for readiness), whose outcome is ignored.
bool standardDownload(AtapiDevice& device, const uint8_t* image, uint32_t size, bool wholeFlash, bool handshake);

// The image checks of the model-specific download that come before any
// command: the last 16 bytes each in 20..126, and at most 255 blocks.
bool modelImageAcceptable(std::span<const uint8_t> image);
// Sum modulo 2^32 of the image's big-endian 32-bit words (a tail of fewer
// than 4 bytes left out).
uint32_t modelChecksum(std::span<const uint8_t> image);
// Model-specific download on a drive whose tray is open: the image checks,
// the download-mode entry (its outcome does not matter), then the FA blocks.
bool modelDownload(AtapiDevice& device, std::span<const uint8_t> image);

// Read-back verify: every byte of the image against the drive's flash, read
// in 128-byte blocks, except the reserved range the drive reports (none with
// wholeFlash). A drive reading 0 where the image differs is accepted in
// 2000h..3FFFh.
bool verifyFlash(AtapiDevice& device, std::span<const uint8_t> image, bool wholeFlash);

}  // namespace tarvo
