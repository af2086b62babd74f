// Named accessors and in-memory writers over a package's bytes: the process's
// own region (packageRegion()) or any byte span of the package size, such as
// a region found in an executable file.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "package/package_layout.h"

namespace tarvo {

// Text of a slot: its bytes up to the first NUL, or the whole slot when it
// holds none.
std::string_view slotText(std::span<const uint8_t> slot);

// Decimal text to number: the leading digits of the slot, up to the first
// non-digit; 0 when it does not begin with a digit. Values above 4294967295
// saturate there instead of wrapping.
uint32_t parseDecimalPrefix(std::span<const uint8_t> slot);

// The four fields of one constraint record, each up to its first NUL.
struct ConstraintRecord {
  std::string_view lowRevision;
  std::string_view highRevision;
  std::string_view vendor;
  std::string_view product;

  // Low revision beginning with "#FLS" and "#" at the start of the three others.
  bool isPlaceholder() const;
};

class PackageView {
 public:
  using Bytes = std::span<const uint8_t, pkg::kPackageSize>;
  explicit PackageView(Bytes bytes) : b_(bytes) {}

  Bytes bytes() const { return b_; }

  // True when byte 0x013 of the author tag is '*' (post-flash handshake).
  bool authorTagSwitch() const;
  std::string_view authorTag() const;
  std::string_view toolVersion() const;
  std::string_view contact() const;
  std::string_view releaseDate() const;
  std::string_view networkAddress() const;
  // 8-bit texts in the code page of the package's language (codePageForLanguage).
  std::string_view caption() const;
  std::string_view modelName() const;

  uint32_t transferSize() const;
  std::string_view transferSizeText() const;
  uint32_t trayCycles() const;

  // g = 0..3, k = 0..7.
  ConstraintRecord record(int g, int k) const;
  std::span<const uint8_t, pkg::kRecordSize> recordBytes(int g, int k) const;

  // Option n = 1..32: the n-th character after "PARA_OPT=".
  char optionChar(int n) const;

  // g = 0..3.
  uint32_t imageStart(int g) const;
  uint32_t imageSize(int g) const;
  std::string_view newRevision(int g) const;
  // Sum of the first four bytes of new revision g, each a signed 8-bit number.
  int32_t keySum(int g) const;
  std::span<const uint8_t, pkg::kKeyTableSize> keyTable(int g) const;

  std::span<const uint8_t, pkg::kImageAreaSize> imageArea() const;
  // Address of image g: image start g bytes into the image area; null when
  // the start lies past the area.
  const uint8_t* imageAddress(int g) const;
  // Image g as a span, empty when start + size runs past the image area.
  std::span<const uint8_t> image(int g) const;

  // Some record's low revision, trimmed of spaces, is longer than 4
  // characters and does not contain "#FLS" (all 32 records, used or not).
  bool hasLongRevisions() const;

 private:
  Bytes b_;
};

class PackageWriter {
 public:
  using Bytes = std::span<uint8_t, pkg::kPackageSize>;
  explicit PackageWriter(Bytes bytes) : b_(bytes) {}

  PackageView view() const { return PackageView(PackageView::Bytes(b_)); }
  Bytes bytes() const { return b_; }

  // Writers the program uses in memory.
  // Forces byte 7 (low revision) and byte 15 (high revision) of every record to NUL.
  void normalizeRecords();
  // Ten digits; false (nothing written) when the value has more.
  bool setImageStart(int g, uint64_t value);
  bool setImageSize(int g, uint64_t value);
  // Up to 8 bytes, NUL-padded; false (nothing written) when longer.
  bool setNewRevision(int g, std::string_view text);
  // Every record becomes the placeholder "#FLSHgk", "#", "#", "#".
  void makeAllRecordsPlaceholders();
  void makePlaceholder(int g, int k);

  // Writers of the package builder. Texts must leave room for their NUL;
  // false (nothing written) when they do not fit.
  bool setAuthorTag(std::string_view text);
  void setAuthorTagSwitch(bool on);
  bool setToolVersion(std::string_view text);
  bool setContact(std::string_view text);
  bool setCaption(std::string_view text);
  bool setReleaseDate(std::string_view text);
  bool setNetworkAddress(std::string_view text);
  bool setModelName(std::string_view text);
  bool setTransferSize(uint32_t value);
  bool setTrayCycles(uint32_t value);  // two digits
  // Revisions up to 7 characters; vendor up to 8 and product up to 16, padded
  // with spaces to those widths (an empty field stays empty: no condition).
  bool setRecord(int g, int k, const ConstraintRecord& fields);
  void setOptionChar(int n, char c);
  std::span<uint8_t, pkg::kKeyTableSize> keyTable(int g) const;
  std::span<uint8_t, pkg::kImageAreaSize> imageArea() const;

 private:
  bool putText(size_t offset, size_t slot, std::string_view text);
  bool putDigits(size_t offset, size_t digits, uint64_t value);
  Bytes b_;
};

}  // namespace tarvo
