// Files held in memory, read the way the program reads image files: a name
// that is not there does not exist; a file longer than the limit is too large
// and its contents are not read.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace tarvo::test {

using MemoryFiles = std::map<std::string, std::vector<uint8_t>>;

// Reads from `files`, which must outlive the reader.
inline FileReader memoryFileReader(const MemoryFiles& files) {
  return [&files](const std::string& name, uint64_t limit) {
    FileRead r;
    auto it = files.find(name);
    if (it == files.end()) return r;
    r.exists = r.readable = true;
    r.length = it->second.size();
    if (r.length > limit) r.tooLarge = true;
    else r.contents = it->second;
    return r;
  };
}

}  // namespace tarvo::test
