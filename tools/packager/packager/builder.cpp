#include "packager/builder.h"

#include <algorithm>

#include "package/codepage.h"
#include "package/scramble.h"
#include "package/settings.h"
#include "package/template_block.h"
#include "package/validation.h"

namespace tarvo::packager {

using namespace pkg;

namespace {

void resetToTemplate(PackageWriter& package) {
  const auto block = templateParameterBlock();
  auto bytes = package.bytes();
  std::copy(block.begin(), block.end(), bytes.begin());
  std::fill(bytes.begin() + kParameterBlockSize, bytes.end(), uint8_t{0});
}

}  // namespace

std::vector<std::string> fillPackage(const PackageDescription& d, PackageWriter package) {
  std::vector<std::string> errors;
  auto text = [&](bool ok, const char* what) {
    if (!ok) errors.push_back(std::string(what) + " does not fit its slot");
  };
  resetToTemplate(package);

  if (d.author.empty() || d.author.size() > 4) errors.push_back("author must have 1..4 characters");
  else text(package.setAuthorTag("[Programmed by " + d.author + "]"), "author");
  package.setAuthorTagSwitch(d.handshake);
  text(package.setToolVersion(d.toolVersion), "tool_version");
  text(package.setContact(d.contact), "contact");
  text(package.setReleaseDate(d.releaseDate), "release_date");
  text(package.setNetworkAddress(d.networkAddress), "network_address");

  if (d.options.size() != size_t(kOptionCount)) {
    errors.push_back("options must have 32 characters, not " + std::to_string(d.options.size()));
    return errors;
  }
  for (int n = 1; n <= kOptionCount; ++n) package.setOptionChar(n, d.options[size_t(n - 1)]);
  const char languageChar = d.options[1];
  const unsigned codePage = codePageForLanguage(languageChar >= '0' && languageChar <= '9' ? languageChar - '0' : 0);
  for (auto [utf8, setter, what] : {std::tuple{&d.caption, &PackageWriter::setCaption, "caption"},
                                    std::tuple{&d.modelName, &PackageWriter::setModelName, "model_name"}}) {
    const auto converted = utf8ToCodePage(*utf8, codePage);
    if (!converted)
      errors.push_back(std::string(what) + " cannot be written in code page " + std::to_string(codePage));
    else
      text((package.*setter)(*converted), what);
  }
  text(package.setTransferSize(d.transferSize), "transfer_size");
  if (!package.setTrayCycles(d.trayCycles)) errors.push_back("tray_cycles must be 0..99");

  const char countChar = d.options[10];
  const int imageCount = countChar >= '0' && countChar <= '4' ? countChar - '0' : 0;
  uint64_t nextStart = 0;
  std::vector<std::pair<uint64_t, uint64_t>> placed;  // [start, end) of the images written
  for (int g = 0; g < kGroupCount; ++g) {
    const GroupDescription& group = d.groups[size_t(g)];
    const std::string name = "group " + std::to_string(g + 1);
    for (int k = 0; k < kRecordsPerGroup; ++k) {
      const auto& r = group.records[size_t(k)];
      // A record the description does not give never keeps the template's:
      // the release must fit only the drives its author named.
      if (!r) {
        package.makePlaceholder(g, k);
        continue;
      }
      if (!package.setRecord(g, k, ConstraintRecord{r->lowRevision, r->highRevision, r->vendor, r->product}))
        errors.push_back(name + " record " + std::to_string(k + 1) +
                         ": revisions up to 7, vendor up to 8 and product up to 16 characters");
    }
    if (g >= imageCount) {
      if (group.image || !group.imagePath.empty())
        errors.push_back(name + " has an image but option 11 uses only " + std::to_string(imageCount) + " group(s)");
      continue;
    }
    if (group.newRevision.empty()) errors.push_back(name + ": new_fw is missing");
    // At most 7 characters, so the text keeps its NUL inside the 8-byte slot.
    else if (group.newRevision.size() > 7 || !package.setNewRevision(g, group.newRevision))
      errors.push_back(name + ": new_fw has more than 7 characters");
    if (!group.image || group.image->empty()) {
      errors.push_back(name + ": no image (option 11 uses " + std::to_string(imageCount) + " group(s))");
      continue;
    }
    const uint64_t start = group.start.value_or(nextStart);
    const uint64_t size = group.image->size();
    if (start + size > kImageAreaSize) {
      errors.push_back(name + ": image of " + std::to_string(size) + " bytes at " + std::to_string(start) +
                       " does not fit the 4 MiB image area");
      continue;
    }
    for (const auto& [s, e] : placed)
      if (start < e && s < start + size) errors.push_back(name + ": image overlaps the image of another group");
    placed.emplace_back(start, start + size);
    nextStart = std::max(nextStart, start + size);

    const KeyTable table = group.keyTable.value_or(keyTableFromSeed(group.keySeed));
    std::copy(table.begin(), table.end(), package.keyTable(g).begin());
    auto stored = package.imageArea().subspan(size_t(start), size_t(size));
    std::copy(group.image->begin(), group.image->end(), stored.begin());
    if (!group.plain) descrambleImage(stored, package.keyTable(g), uint8_t(package.view().keySum(g)));
    package.setImageStart(g, start);
    package.setImageSize(g, size);
  }
  if (!errors.empty()) return errors;
  for (const PackageProblem& p : validatePackage(package.view())) errors.push_back(p.message);
  return errors;
}

}  // namespace tarvo::packager
