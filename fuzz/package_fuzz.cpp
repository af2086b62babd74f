// Runs validation, every accessor, the settings decoder, the startup writers,
// the scrambling loop and the builder's listing over arbitrary package bytes.
// The input is laid over the start of a package-sized buffer; the rest is zero.
#include <cstdint>
#include <cstring>
#include <vector>

#include "package/codepage.h"
#include "package/package.h"
#include "package/scramble.h"
#include "package/settings.h"
#include "package/validation.h"
#include "packager/printer.h"
#include "packager/region_locator.h"

using namespace tarvo;

namespace {

std::vector<uint8_t>& buffer() {
  static std::vector<uint8_t> b(pkg::kPackageSize, 0);
  return b;
}

volatile uint32_t sink;

void touch(std::string_view s) {
  for (char c : s) sink = sink + uint8_t(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static size_t dirty = 0;
  auto& b = buffer();
  const size_t n = size < b.size() ? size : b.size();
  if (dirty > n) std::memset(b.data() + n, 0, dirty - n);
  if (n) std::memcpy(b.data(), data, n);
  dirty = n;

  PackageWriter writer(PackageWriter::Bytes(b.data(), b.size()));
  const PackageView view = writer.view();
  (void)validatePackage(view);
  (void)checkOptionCharacters(view);
  for (unsigned count = 0; count <= 5; ++count) (void)checkTransferAndImages(view, count);

  sink = view.authorTagSwitch() + view.transferSize() + view.trayCycles() + view.hasLongRevisions();
  for (auto text : {view.authorTag(), view.toolVersion(), view.contact(), view.releaseDate(), view.networkAddress(),
                    view.caption(), view.modelName(), view.transferSizeText()})
    touch(text);
  for (unsigned cp : {950u, 932u, 1252u}) {
    (void)codePageToUtf8(view.caption(), cp);
    (void)utf8ToCodePage(view.modelName(), cp);
  }
  for (int option = 0; option <= pkg::kOptionCount + 1; ++option) sink = sink + uint8_t(view.optionChar(option));
  for (int g = 0; g < pkg::kGroupCount; ++g) {
    for (int k = 0; k < pkg::kRecordsPerGroup; ++k) {
      const ConstraintRecord r = view.record(g, k);
      touch(r.lowRevision);
      touch(r.highRevision);
      touch(r.vendor);
      touch(r.product);
      sink = sink + r.isPlaceholder();
    }
    sink = sink + view.imageStart(g) + view.imageSize(g) + uint32_t(view.keySum(g)) + view.keyTable(g)[1023];
    touch(view.newRevision(g));
    if (const uint8_t* address = view.imageAddress(g)) sink = sink + uint32_t(address - b.data());
    // Scrambling the image in place twice must leave it as it was.
    const auto image = view.image(g);
    if (!image.empty()) {
      const uint8_t first = image.front(), last = image.back();
      std::span<uint8_t> mutableImage(b.data() + (image.data() - b.data()), image.size());
      descrambleImage(mutableImage, view.keyTable(g), uint8_t(view.keySum(g)));
      descrambleImage(mutableImage, view.keyTable(g), uint8_t(view.keySum(g)));
      if (image.front() != first || image.back() != last) __builtin_trap();
    }
  }
  (void)packager::printPackage(view);
  (void)packager::findPackageRegions(std::span<const uint8_t>(data, size));

  GlobalSettings settings;
  (void)decodeSettings(writer, settings);
  writer.normalizeRecords();
  return 0;
}
