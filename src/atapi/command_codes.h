// The numbers of the drive command set: operation codes, fields and sense
// values. Standard commands as SPC-3 and MMC-5 define them; vendor commands
// as the drive maker's command set defines them.
#pragma once
#include <cstdint>

namespace tarvo::scsi {

// ---- Operation codes (SPC-3, MMC-5) ----
inline constexpr uint8_t kTestUnitReady = 0x00;
inline constexpr uint8_t kInquiry = 0x12;
inline constexpr uint8_t kStartStopUnit = 0x1B;
inline constexpr uint8_t kWriteBuffer = 0x3B;
inline constexpr uint8_t kReadBuffer = 0x3C;
inline constexpr uint8_t kGetEventStatusNotification = 0x4A;
inline constexpr uint8_t kReadDiscInformation = 0x51;
inline constexpr uint8_t kCloseTrackSession = 0x5B;

// ---- WRITE BUFFER and READ BUFFER (SPC-3 6.35, 6.17) ----
inline constexpr uint8_t kWriteBufferDownloadSave = 0x05;  // mode: download microcode and save
inline constexpr uint8_t kReadBufferVendorMode = 0x01;     // mode: vendor specific
inline constexpr uint8_t kDownloadBufferId = 0x01;         // the drive's download buffer
// The control byte of WRITE BUFFER carries the drive maker's meaning.
inline constexpr uint8_t kBufferData = 0x00;          // a block of data
inline constexpr uint8_t kBufferLastProfile = 0x7F;   // the last block of a flash profile
inline constexpr uint8_t kBufferCommit = 0x80;        // program the flash from the buffer
inline constexpr uint8_t kBufferCommitWhole = 0xA0;   // the same, over the whole flash

// ---- Fields ----
inline constexpr uint8_t kInquiryFlashIdControl = 0x40;  // INQUIRY control byte of the flash identification
inline constexpr uint8_t kEventClassMedia = 0x10;        // GET EVENT STATUS class request: media
inline constexpr uint8_t kMediaTrayOpen = 0x01;          // media event byte 5: door or tray open
inline constexpr uint8_t kBackgroundFormatMask = 0x03;   // disc information byte 7, bits 1..0

// ---- Vendor commands ----
inline constexpr uint8_t kVendorDownload = 0xF2;     // legacy download: F2 01 begin, 03 block, 04 finish
inline constexpr uint8_t kLegacyBeginCode = 0x01;
inline constexpr uint8_t kLegacyBlockCode = 0x03;
inline constexpr uint8_t kLegacyFinishCode = 0x04;
inline constexpr uint8_t kVendorRevision = 0xF3;     // F3 0E 02: long firmware revision
inline constexpr uint8_t kVendorFlash = 0xDF;        // DF 11 00/01 flash id and layout, 83 block, 89 challenge, 00 page
inline constexpr uint8_t kModelDownloadEntry = 0xF0; // download-mode entry of the model-specific download
inline constexpr uint8_t kModelDownloadBlock = 0xFA; // one block of the model-specific download
inline constexpr uint8_t kModelCdbEnd = 0xAA;        // last CDB byte of both model commands

// ---- Sense (SPC-3 4.5.6, MMC-5 annex F) ----
inline constexpr uint8_t kNotReady = 0x02;                // sense key
inline constexpr uint8_t kUnitAttention = 0x06;           // sense key
inline constexpr uint8_t kAscNotReady = 0x04;             // logical unit not ready (becoming ready)
inline constexpr uint8_t kAscMediumNotPresent = 0x3A;

}  // namespace tarvo::scsi
