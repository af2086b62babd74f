// The image file named on the command line: the size and printable-tail
// rules, the copy into the image area, the revision scan and the placeholder
// conversion, on any file contents. A refused file must leave the package as
// it was; an accepted one starts group 0 at 0 with the length taken.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/command_line.h"
#include "package/package.h"

using namespace tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> bytes(pkg::kPackageSize);
  std::fill(bytes.begin(), bytes.begin() + pkg::kParameterBlockSize, uint8_t{0});
  PackageWriter package(PackageWriter::Bytes(bytes.data(), pkg::kPackageSize));
  package.setRecord(0, 0, {"1.00", "1.20", "KORVANEX", "DVD RW DRIVE"});
  package.setImageStart(0, 512);
  package.setImageSize(0, 1024);
  package.setNewRevision(0, "1.10");

  // The scan alone, over exactly the input (ASan sees any read past it).
  std::vector<uint8_t> image(data, data + size);
  scanImageRevision(package, image);
  package.setNewRevision(0, "1.10");

  const std::vector<uint8_t> before(bytes.begin(), bytes.begin() + pkg::kParameterBlockSize);
  FileRead file;
  file.exists = file.readable = true;
  file.length = size;
  file.contents = std::move(image);
  if (!loadImageFile(file, package)) {
    if (std::memcmp(before.data(), bytes.data(), before.size()) != 0) std::abort();
    return 0;
  }
  const PackageView v = package.view();
  if (v.imageStart(0) != 0 || v.imageSize(0) > size || v.imageSize(0) == 0) std::abort();
  if (std::memcmp(v.imageArea().data(), data, v.imageSize(0)) != 0) std::abort();
  for (int g = 0; g < pkg::kGroupCount; ++g)
    for (int k = 0; k < pkg::kRecordsPerGroup; ++k)
      if (!v.record(g, k).isPlaceholder()) std::abort();
  return 0;
}
