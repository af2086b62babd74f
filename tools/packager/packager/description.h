// The package description: the builder's input, a text of key=value lines.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/package_layout.h"
#include "packager/key_table.h"

namespace tarvo::packager {

// Constraint record as written in a description: "LOW|HIGH|VENDOR|PRODUCT".
struct RecordDescription {
  std::string lowRevision, highRevision, vendor, product;
};

struct GroupDescription {
  std::string newRevision;                 // group.G.new_fw
  std::optional<std::vector<uint8_t>> image;  // bytes of group.G.image
  std::filesystem::path imagePath;
  std::optional<uint64_t> start;           // group.G.start; default: after the images before it
  bool plain = false;                      // group.G.store=plain
  std::optional<KeyTable> keyTable;        // group.G.key_file
  std::filesystem::path keyPath;
  uint32_t keySeed = 0;                    // group.G.key_seed; default: the group number (1..4)
  std::array<std::optional<RecordDescription>, pkg::kRecordsPerGroup> records;  // group.G.record.K
};

struct PackageDescription {
  std::string author = "Meru";
  bool handshake = false;
  std::string toolVersion, contact, releaseDate, networkAddress;
  std::string caption, modelName;  // UTF-8
  uint32_t transferSize = 4096;
  uint32_t trayCycles = 0;
  std::string options;  // 32 characters
  std::array<GroupDescription, pkg::kGroupCount> groups;
};

// Parses a description. Relative paths are taken from `baseDir`. The files it
// names are not read here (loadDescriptionFiles). Errors name their line.
std::optional<PackageDescription> parseDescription(std::string_view text, const std::filesystem::path& baseDir,
                                                   std::vector<std::string>& errors);

// Reads the image and key files that a parsed description names.
bool loadDescriptionFiles(PackageDescription& description, std::vector<std::string>& errors);

// The text of --help that describes the format.
std::string_view descriptionFormatHelp();

}  // namespace tarvo::packager
