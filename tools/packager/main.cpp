// tarvo-pack: writes a package into a copy of an executable that holds one
// package region, and prints the package of any such file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "packager/description.h"
#include "packager/pack_file.h"

namespace {

using namespace tarvo;
using namespace tarvo::packager;

const char kUsage[] =
    "Usage:\n"
    "  tarvo-pack build DESCRIPTION INPUT OUTPUT\n"
    "      Writes the package of DESCRIPTION into a copy of INPUT (an executable\n"
    "      holding exactly one package region) named OUTPUT. Nothing is written\n"
    "      when the description has errors or the package would not be valid.\n"
    "  tarvo-pack print [--all] FILE\n"
    "      Lists the package of FILE (one region) and what is wrong with it: the\n"
    "      groups it uses and their filled records; --all lists every group and\n"
    "      record, placeholders included.\n"
    "  tarvo-pack --help\n\n";

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int build(const std::string& descPath, const std::string& inPath, const std::string& outPath) {
  std::vector<uint8_t> descBytes, file;
  if (!readFile(descPath, descBytes)) {
    std::fprintf(stderr, "tarvo-pack: cannot read %s\n", descPath.c_str());
    return 1;
  }
  if (!readFile(inPath, file)) {
    std::fprintf(stderr, "tarvo-pack: cannot read %s\n", inPath.c_str());
    return 1;
  }
  std::vector<std::string> errors;
  auto description = parseDescription(std::string(descBytes.begin(), descBytes.end()),
                                      std::filesystem::path(descPath).parent_path(), errors);
  if (description) loadDescriptionFiles(*description, errors);
  // Description errors name the description; the others the input file.
  const std::string* about = &descPath;
  size_t offset = 0;
  if (errors.empty()) {
    const PackOutcome outcome = packFile(file, *description);
    errors = outcome.errors;
    offset = outcome.offset;
    about = &inPath;
  }
  if (!errors.empty()) {
    for (const auto& e : errors) std::fprintf(stderr, "tarvo-pack: %s: %s\n", about->c_str(), e.c_str());
    std::fprintf(stderr, "tarvo-pack: nothing written\n");
    return 1;
  }
  const std::string temp = outPath + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out || !out.flush()) {
      out.close();
      std::filesystem::remove(temp);
      std::fprintf(stderr, "tarvo-pack: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::permissions(temp, std::filesystem::status(inPath).permissions(), ec);
  std::filesystem::rename(temp, outPath, ec);
  if (ec) {
    const std::string why = ec.message();
    std::filesystem::remove(temp, ec);
    std::fprintf(stderr, "tarvo-pack: cannot write %s: %s\n", outPath.c_str(), why.c_str());
    return 1;
  }
  std::printf("%s: package written at file offset 0x%zX\n", outPath.c_str(), offset);
  return 0;
}

int print(const std::string& path, PrintScope scope) {
  std::vector<uint8_t> file;
  if (!readFile(path, file)) {
    std::fprintf(stderr, "tarvo-pack: cannot read %s\n", path.c_str());
    return 1;
  }
  std::string error;
  const auto text = printFile(file, error, scope);
  if (!text) {
    std::fprintf(stderr, "tarvo-pack: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::fputs(text->c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "build") return build(args[1], args[2], args[3]);
  if (args.size() == 2 && args[0] == "print") return print(args[1], PrintScope::Used);
  if (args.size() == 3 && args[0] == "print" && args[1] == "--all") return print(args[2], PrintScope::All);
  const bool help = args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
  std::fprintf(help ? stdout : stderr, "%s%s", kUsage, std::string(descriptionFormatHelp()).c_str());
  return help ? 0 : 2;
}
