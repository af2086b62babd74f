#include "package/package.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "package/template_block.h"

namespace tarvo {

using namespace pkg;

std::string_view slotText(std::span<const uint8_t> slot) {
  const auto end = std::find(slot.begin(), slot.end(), uint8_t{0});
  return std::string_view(reinterpret_cast<const char*>(slot.data()), size_t(end - slot.begin()));
}

uint32_t parseDecimalPrefix(std::span<const uint8_t> slot) {
  uint64_t value = 0;
  for (uint8_t c : slot) {
    if (c < '0' || c > '9') break;
    value = value * 10 + uint64_t(c - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return uint32_t(value);
}

bool ConstraintRecord::isPlaceholder() const {
  return lowRevision.starts_with("#FLS") && highRevision.starts_with('#') && vendor.starts_with('#') &&
         product.starts_with('#');
}

namespace {

std::string_view textAt(std::span<const uint8_t, kPackageSize> b, size_t offset, size_t size) {
  return slotText(b.subspan(offset, size));
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool validGroup(int g) { return g >= 0 && g < kGroupCount; }

}  // namespace

bool PackageView::authorTagSwitch() const { return b_[kAuthorSwitchOffset] == '*'; }
std::string_view PackageView::authorTag() const { return textAt(b_, kAuthorTagOffset, kAuthorTagSize); }
std::string_view PackageView::toolVersion() const { return textAt(b_, kToolVersionOffset, kToolVersionSize); }
std::string_view PackageView::contact() const { return textAt(b_, kContactOffset, kContactSize); }
std::string_view PackageView::releaseDate() const { return textAt(b_, kReleaseDateOffset, kReleaseDateSize); }
std::string_view PackageView::networkAddress() const {
  return textAt(b_, kNetworkAddressOffset, kNetworkAddressSize);
}
std::string_view PackageView::caption() const { return textAt(b_, kCaptionOffset, kCaptionSize); }
std::string_view PackageView::modelName() const { return textAt(b_, kModelNameOffset, kModelNameSize); }

uint32_t PackageView::transferSize() const {
  return parseDecimalPrefix(b_.subspan(kTransferSizeOffset, kTransferSizeSize));
}
std::string_view PackageView::transferSizeText() const {
  return textAt(b_, kTransferSizeOffset, kTransferSizeSize);
}
uint32_t PackageView::trayCycles() const { return parseDecimalPrefix(b_.subspan(kTrayCyclesOffset, kTrayCyclesSize)); }

std::span<const uint8_t, kRecordSize> PackageView::recordBytes(int g, int k) const {
  return b_.subspan(recordOffset(g, k)).first<kRecordSize>();
}

ConstraintRecord PackageView::record(int g, int k) const {
  const auto r = recordBytes(g, k);
  return ConstraintRecord{slotText(r.subspan(kLowRevisionOffset, kRevisionFieldSize)),
                          slotText(r.subspan(kHighRevisionOffset, kRevisionFieldSize)),
                          slotText(r.subspan(kVendorOffset, kVendorFieldSize)),
                          slotText(r.subspan(kProductOffset, kProductFieldSize))};
}

char PackageView::optionChar(int n) const {
  if (n < 1 || n > kOptionCount) return '\0';
  return char(b_[kOptionsOffset + size_t(n - 1)]);
}

uint32_t PackageView::imageStart(int g) const {
  return validGroup(g) ? parseDecimalPrefix(b_.subspan(imageStartDigitsOffset(g), kDigitCount + 1)) : 0;
}
uint32_t PackageView::imageSize(int g) const {
  return validGroup(g) ? parseDecimalPrefix(b_.subspan(imageSizeDigitsOffset(g), kDigitCount + 1)) : 0;
}
std::string_view PackageView::newRevision(int g) const {
  return validGroup(g) ? textAt(b_, newRevisionOffset(g), kNewRevisionSize) : std::string_view();
}

int32_t PackageView::keySum(int g) const {
  if (!validGroup(g)) return 0;
  int32_t sum = 0;
  for (size_t i = 0; i < 4; ++i) sum += int8_t(b_[newRevisionOffset(g) + i]);
  return sum;
}

std::span<const uint8_t, kKeyTableSize> PackageView::keyTable(int g) const {
  return b_.subspan(keyTableOffset(g)).first<kKeyTableSize>();
}

std::span<const uint8_t, kImageAreaSize> PackageView::imageArea() const {
  return b_.subspan<kImageAreaOffset, kImageAreaSize>();
}

const uint8_t* PackageView::imageAddress(int g) const {
  const uint32_t start = imageStart(g);
  if (start > kImageAreaSize) return nullptr;
  return imageArea().data() + start;
}

std::span<const uint8_t> PackageView::image(int g) const {
  const uint64_t start = imageStart(g), size = imageSize(g);
  if (start + size > kImageAreaSize) return {};
  return imageArea().subspan(size_t(start), size_t(size));
}

bool PackageView::hasLongRevisions() const {
  for (int g = 0; g < kGroupCount; ++g) {
    for (int k = 0; k < kRecordsPerGroup; ++k) {
      const std::string_view low = trimSpaces(record(g, k).lowRevision);
      if (low.size() > 4 && low.find("#FLS") == std::string_view::npos) return true;
    }
  }
  return false;
}

// Writers.

bool PackageWriter::putText(size_t offset, size_t slot, std::string_view text) {
  if (text.size() >= slot) return false;
  std::fill_n(b_.data() + offset, slot, uint8_t{0});
  std::memcpy(b_.data() + offset, text.data(), text.size());
  return true;
}

bool PackageWriter::putDigits(size_t offset, size_t digits, uint64_t value) {
  std::string text(digits, '0');
  for (size_t i = 0; i < digits; ++i) {
    text[digits - 1 - i] = char('0' + value % 10);
    value /= 10;
  }
  if (value != 0) return false;
  std::memcpy(b_.data() + offset, text.data(), digits);
  b_[offset + digits] = 0;
  return true;
}

void PackageWriter::normalizeRecords() {
  for (int g = 0; g < kGroupCount; ++g) {
    for (int k = 0; k < kRecordsPerGroup; ++k) {
      b_[recordOffset(g, k) + kLowRevisionOffset + 7] = 0;
      b_[recordOffset(g, k) + kHighRevisionOffset + 7] = 0;
    }
  }
}

bool PackageWriter::setImageStart(int g, uint64_t value) {
  return validGroup(g) && putDigits(imageStartDigitsOffset(g), kDigitCount, value);
}
bool PackageWriter::setImageSize(int g, uint64_t value) {
  return validGroup(g) && putDigits(imageSizeDigitsOffset(g), kDigitCount, value);
}

bool PackageWriter::setNewRevision(int g, std::string_view text) {
  if (!validGroup(g) || text.size() > kNewRevisionSize) return false;
  std::fill_n(b_.data() + newRevisionOffset(g), kNewRevisionSize, uint8_t{0});
  std::memcpy(b_.data() + newRevisionOffset(g), text.data(), text.size());
  return true;
}

void PackageWriter::makePlaceholder(int g, int k) {
  const size_t r = recordOffset(g, k);
  std::fill_n(b_.data() + r, kRecordSize, uint8_t{0});
  const auto low = placeholderLowRevision(g, k);
  std::memcpy(b_.data() + r + kLowRevisionOffset, low.data(), low.size());
  b_[r + kHighRevisionOffset] = '#';
  b_[r + kVendorOffset] = '#';
  b_[r + kProductOffset] = '#';
}

void PackageWriter::makeAllRecordsPlaceholders() {
  for (int g = 0; g < kGroupCount; ++g)
    for (int k = 0; k < kRecordsPerGroup; ++k) makePlaceholder(g, k);
}

bool PackageWriter::setAuthorTag(std::string_view text) {
  const bool on = view().authorTagSwitch();
  if (!putText(kAuthorTagOffset, kAuthorTagSize, text)) return false;
  if (on) setAuthorTagSwitch(true);
  return true;
}
void PackageWriter::setAuthorTagSwitch(bool on) {
  if (on) {
    b_[kAuthorSwitchOffset] = '*';
  } else if (b_[kAuthorSwitchOffset] == '*') {
    b_[kAuthorSwitchOffset] = ']';
  }
}
bool PackageWriter::setToolVersion(std::string_view t) { return putText(kToolVersionOffset, kToolVersionSize, t); }
bool PackageWriter::setContact(std::string_view t) { return putText(kContactOffset, kContactSize, t); }
bool PackageWriter::setCaption(std::string_view t) { return putText(kCaptionOffset, kCaptionSize, t); }
bool PackageWriter::setReleaseDate(std::string_view t) { return putText(kReleaseDateOffset, kReleaseDateSize, t); }
bool PackageWriter::setNetworkAddress(std::string_view t) {
  return putText(kNetworkAddressOffset, kNetworkAddressSize, t);
}
bool PackageWriter::setModelName(std::string_view t) { return putText(kModelNameOffset, kModelNameSize, t); }

bool PackageWriter::setTransferSize(uint32_t value) {
  return putText(kTransferSizeOffset, kTransferSizeSize, std::to_string(value));
}

bool PackageWriter::setTrayCycles(uint32_t value) { return putDigits(kTrayCyclesOffset, 2, value); }

bool PackageWriter::setRecord(int g, int k, const ConstraintRecord& f) {
  if (!validGroup(g) || k < 0 || k >= kRecordsPerGroup) return false;
  if (f.lowRevision.size() > 7 || f.highRevision.size() > 7 || f.vendor.size() > kVendorWidth ||
      f.product.size() > kProductWidth)
    return false;
  auto padded = [](std::string_view s, size_t width) {
    std::string out(s);
    if (!out.empty()) out.resize(width, ' ');
    return out;
  };
  const size_t r = recordOffset(g, k);
  putText(r + kLowRevisionOffset, kRevisionFieldSize, f.lowRevision);
  putText(r + kHighRevisionOffset, kRevisionFieldSize, f.highRevision);
  putText(r + kVendorOffset, kVendorFieldSize, padded(f.vendor, kVendorWidth));
  putText(r + kProductOffset, kProductFieldSize, padded(f.product, kProductWidth));
  return true;
}

void PackageWriter::setOptionChar(int n, char c) {
  if (n >= 1 && n <= kOptionCount) b_[kOptionsOffset + size_t(n - 1)] = uint8_t(c);
}

std::span<uint8_t, kKeyTableSize> PackageWriter::keyTable(int g) const {
  return b_.subspan(keyTableOffset(g)).first<kKeyTableSize>();
}

std::span<uint8_t, kImageAreaSize> PackageWriter::imageArea() const {
  return b_.subspan<kImageAreaOffset, kImageAreaSize>();
}

}  // namespace tarvo
