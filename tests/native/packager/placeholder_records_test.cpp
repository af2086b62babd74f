// What --help says of records the description does not give, held against
// what the builder writes: each becomes the "#FLSHgk" placeholder (none keeps
// the template's conditions), and `print` marks every record given or
// placeholder.
#include <gtest/gtest.h>

#include <string>

#include "package/package.h"
#include "package/package_layout.h"
#include "packager/builder.h"
#include "packager/description.h"
#include "packager/host_file.h"
#include "packager/printer.h"

namespace tarvo::packager {
namespace {

using namespace pkg;

// The help with each run of blanks and line breaks made one space.
std::string helpWords() {
  std::string out;
  for (char c : descriptionFormatHelp()) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

struct Built {
  std::vector<uint8_t> file;
  std::vector<std::string> errors;
  PackageView view() const { return PackageView(PackageView::Bytes(file.data(), kPackageSize)); }
};

Built build(const std::string& records) {
  Built b;
  auto d = parseDescription("author=Tarv\noptions=00011010011001101011000000000000\ngroup.1.new_fw=VUD2\n" + records,
                            ".", b.errors);
  if (!d) return b;
  d->groups[0].image = std::vector<uint8_t>(4096, 0x5A);
  b.file = makeRegionHostFile(0, 0);
  b.errors = fillPackage(*d, PackageWriter(PackageWriter::Bytes(b.file.data(), kPackageSize)));
  return b;
}

TEST(PlaceholderRecords, EveryRecordNotGivenBecomesThePlaceholderTheHelpNames) {
  const std::string help = helpWords();
  ASSERT_NE(help.find("Records not given, or given as \"placeholder\", become \"#FLSHgk\" placeholders"),
            std::string::npos)
      << help;
  const struct {
    const char* name;
    const char* records;
    std::vector<std::pair<int, int>> given;  // (group, record) from 1
  } rows[] = {
      {"OnlyRecordOne", "group.1.record.1=UFY!|UFY~|MERU|DVD RW QT-M41B\n", {{1, 1}}},
      {"RecordTwoAsPlaceholder", "group.1.record.1=UFY!|UFY~|MERU|DVD RW QT-M41B\ngroup.1.record.2=placeholder\n",
       {{1, 1}}},
      {"NoRecordAtAll", "", {}},
      {"ARecordInAnotherGroup", "group.3.record.5=||MERU|\n", {{3, 5}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const Built b = build(r.records);
    ASSERT_TRUE(b.errors.empty()) << b.errors.front();
    const PackageView p = b.view();
    std::string marks;
    for (int g = 1; g <= kGroupCount; ++g)
      for (int k = 1; k <= kRecordsPerGroup; ++k) {
        const ConstraintRecord rec = p.record(g - 1, k - 1);
        const bool given = std::find(r.given.begin(), r.given.end(), std::pair{g, k}) != r.given.end();
        EXPECT_EQ(rec.isPlaceholder(), !given) << g << "." << k;
        // "#FLSHgk": g the group, k the record.
        if (!given) {
          EXPECT_EQ(rec.lowRevision, "#FLSH" + std::to_string(g) + std::to_string(k)) << g << "." << k;
        }
        if (g == 1) marks += (k > 1 ? ", " : "") + std::to_string(k) + (given ? " given" : " placeholder");
      }
    // print marks each record, in the used groups also where it lists none.
    EXPECT_NE(printPackage(p, PrintScope::Used).find("group.1.records=" + marks + "\n"), std::string::npos)
        << printPackage(p, PrintScope::Used);
  }
}

}  // namespace
}  // namespace tarvo::packager
