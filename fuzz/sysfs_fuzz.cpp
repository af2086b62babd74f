// Runs the Linux device manager over a sysfs tree built from the input in a
// directory of its own (in /dev/shm when it exists): PCI controllers with
// class, vendor, device and resource files whose text is either well formed
// with the input's numbers or the input's raw bytes, libata ports with SCSI
// hosts and devices of any type. Checks that every range reported is one
// 8-port command block inside the 16-bit port space, that the tables' limits
// hold, and that a channel carrying a disk is neither reported nor emptied.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_input.h"
#include "ports/linux/dev_mgr.h"

using tarvo::fuzz::Input;
using tarvo::fuzz::fail;
namespace fs = std::filesystem;

namespace {

const fs::path& root() {
  static const fs::path r = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("tarvo-sysfs-fuzz-" + std::to_string(::getpid()));
  }();
  return r;
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string hex(uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

// Up to `max` raw bytes of the input.
std::string raw(Input& in, size_t max) {
  std::string s;
  for (size_t n = in.next() % (max + 1); n > 0 && !in.empty(); --n) s += char(in.next());
  return s;
}

// A file's text: the well-formed text or raw bytes, as the input chooses.
std::string text(Input& in, const std::string& wellFormed) { return in.next() & 1 ? raw(in, 40) : wellFormed; }

// One resource line with ranges near the ATA command and control blocks.
std::string resourceLine(Input& in) {
  const uint8_t how = in.next();
  uint64_t first = how & 1 ? in.next32() : uint64_t(in.next16());
  if (how & 2) first |= uint64_t(in.next16()) << 32;
  static constexpr uint64_t kSizes[] = {8, 1, 4, 16, 0};
  const uint64_t size = kSizes[(how >> 2) % 5];
  const uint64_t last = size ? first + size - 1 : first - (in.next() + 1);
  const uint64_t flags = how & 0x20 ? 0x40200 : 0x40101;  // memory or I/O, as the kernel prints them
  return text(in, hex(first) + " " + hex(last) + " " + hex(flags)) + "\n";
}

void build(Input& in) {
  std::error_code ec;
  fs::remove_all(root(), ec);
  const fs::path devices = root() / "bus/pci/devices";
  fs::create_directories(devices);
  static constexpr uint32_t kClasses[] = {0x01018a, 0x010185, 0x010000, 0x010400, 0x018000, 0x030000};
  for (int c = in.next() % 5; c > 0; --c) {
    const std::string address = "0000:00:0" + std::to_string(in.next() % 10) + "." + std::to_string(in.next() % 8);
    const fs::path dir = devices / address;
    fs::create_directories(dir);
    write(dir / "class", text(in, hex(kClasses[in.next() % 6])));
    write(dir / "vendor", text(in, hex(in.next16())));
    write(dir / "device", text(in, hex(in.next16())));
    std::string resource;
    for (int r = in.next() % 8; r > 0; --r) resource += resourceLine(in);
    write(dir / "resource", resource);
    for (int p = in.next() % 4; p > 0; --p) {
      const std::string host = "host" + std::to_string(in.next());
      const fs::path port = dir / ("ata" + std::to_string(in.next16()));
      fs::create_directories(port / host / "scsi_host" / host);
      write(port / host / "scsi_host" / host / "scan", "");
      for (int t = in.next() % 3; t > 0; --t) {
        const fs::path device = port / host / ("target0:0:" + std::to_string(t)) / ("0:0:" + std::to_string(t) + ":0");
        fs::create_directories(device);
        write(device / "type", text(in, std::to_string(in.next() % 6 == 0 ? 0 : 5) + "\n"));
        write(device / "delete", "");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  build(in);
  tarvo::TDevMgr manager(root().string());

  const std::vector<tarvo::SysfsAtaChannel> channels = manager.AtaChannels();
  for (const char* classId : {tarvo::kIdeControllerClass, tarvo::kScsiAdapterClass}) {
    std::array<tarvo::DeviceEntry, tarvo::kDeviceEntries> entries;
    const int n = manager.EnumerateClassDevices(classId, entries);
    if (n < 0 || n > tarvo::kDeviceEntries) fail();
    for (int i = 0; i < n; ++i) {
      tarvo::IoRangeList list;
      const bool any = manager.GetIoRanges(entries[size_t(i)].instanceId, list);
      if (any != (list.count > 0) || list.count > uint32_t(tarvo::kIoRangeEntries)) fail();
      for (uint32_t k = 0; k < list.count; ++k) {
        const tarvo::IoRange& r = list.ranges[k];
        if (r.last < r.first || r.last - r.first != 7 || r.last > 0xFFFF) fail();
        // A channel of this controller, and not one the kernel's disk is on.
        bool known = false;
        for (const tarvo::SysfsAtaChannel& c : channels)
          known = known || (c.controller == entries[size_t(i)].instanceId && c.command == r.first && !c.carriesDisk);
        if (!known) fail();
      }
    }
  }
  manager.RemoveCdromDevices();
  // A channel with a disk keeps its devices: their delete files stay untouched.
  for (const tarvo::SysfsAtaChannel& c : channels) {
    if (!c.carriesDisk || c.port.empty()) continue;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(c.port, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename() == "delete" && fs::file_size(it->path(), ec) != 0) fail();
  }
  manager.ReenumerateControllers();
  return 0;
}
