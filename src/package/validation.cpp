#include "package/validation.h"

namespace tarvo {

using namespace pkg;

namespace {

constexpr uint32_t kMaxTransferSize = 65536;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string printable(char c) {
  const auto u = uint8_t(c);
  if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
  static const char hex[] = "0123456789ABCDEF";
  return std::string("byte ") + hex[u >> 4] + hex[u & 15] + "h";
}

}  // namespace

PackageProblems checkOptionCharacters(const PackageView& package) {
  PackageProblems out;
  for (int n = 1; n <= kOptionCount; ++n) {
    const char c = package.optionChar(n);
    if (!isDigit(c))
      out.push_back({PackageFault::OptionNotDigit, n,
                     "option " + std::to_string(n) + " is " + printable(c) + ", not a decimal digit"});
  }
  const char mode = package.optionChar(1);
  if (isDigit(mode) && mode > '7')
    out.push_back({PackageFault::ModeOutOfRange, 1, std::string("mode (option 1) is ") + mode + ", not 0..7"});
  const char count = package.optionChar(11);
  if (isDigit(count) && count > '4')
    out.push_back({PackageFault::ImageCountOutOfRange, 11,
                   std::string("image count (option 11) is ") + count + ", not 0..4"});
  return out;
}

PackageProblems checkTransferAndImages(const PackageView& package, unsigned imageCount) {
  PackageProblems out;
  const uint32_t transfer = package.transferSize();
  if (transfer < 1 || transfer > kMaxTransferSize)
    out.push_back({PackageFault::TransferSizeOutOfRange, -1,
                   "transfer size \"" + std::string(package.transferSizeText()) + "\" is not 1..65536"});
  const int used = imageCount > unsigned(kGroupCount) ? kGroupCount : int(imageCount);
  for (int g = 0; g < used; ++g) {
    const uint64_t start = package.imageStart(g), size = package.imageSize(g);
    const std::string group = "group " + std::to_string(g + 1);
    if (size == 0) {
      out.push_back({PackageFault::ImageEmpty, g, group + ": image size is 0"});
    } else if (start + size > kImageAreaSize) {
      out.push_back({PackageFault::ImageOutsideArea, g,
                     group + ": image start " + std::to_string(start) + " + size " + std::to_string(size) +
                         " runs past the 4 MiB image area"});
    }
  }
  return out;
}

PackageProblems validatePackage(const PackageView& package) {
  PackageProblems out = checkOptionCharacters(package);
  const char count = package.optionChar(11);
  const unsigned imageCount = (isDigit(count) && count <= '4') ? unsigned(count - '0') : 0;
  PackageProblems rest = checkTransferAndImages(package, imageCount);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

}  // namespace tarvo
