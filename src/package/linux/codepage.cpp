// Code page conversion with glibc's iconv (CP950, CP932 and CP1252).
#include "package/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace tarvo {

namespace {

std::optional<std::string> convert(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return std::nullopt;
  std::string out;
  std::string input(in);
  char* src = input.data();
  size_t srcLeft = input.size();
  char buffer[256];
  bool ok = true;
  while (ok && srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, size_t(dst - buffer));
    // E2BIG only means the buffer is full; EILSEQ and EINVAL are invalid or
    // cut input.
    if (r == size_t(-1) && errno != E2BIG) ok = false;
  }
  if (ok) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, size_t(dst - buffer));
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

std::string iconvName(unsigned codePage) { return "CP" + std::to_string(codePage); }

}  // namespace

std::optional<std::string> utf8ToCodePage(std::string_view utf8, unsigned codePage) {
  return convert(utf8, iconvName(codePage).c_str(), "UTF-8");
}

std::optional<std::string> codePageToUtf8(std::string_view text, unsigned codePage) {
  return convert(text, "UTF-8", iconvName(codePage).c_str());
}

}  // namespace tarvo
