// A small sysfs tree in a temporary directory: PCI storage controllers with
// their class and I/O resources, libata ports with SCSI hosts and devices.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace tarvo::test {

class SysfsTree {
 public:
  struct Resource {
    uint64_t first, last, flags;
  };
  static constexpr uint64_t kIo = 0x40101;    // IORESOURCE_IO and others, as the kernel prints them
  static constexpr uint64_t kMem = 0x40200;

  SysfsTree() {
    root_ = std::filesystem::temp_directory_path() /
            ("tarvo-sysfs-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(root_ / "bus/pci/devices");
  }
  ~SysfsTree() { std::filesystem::remove_all(root_); }
  SysfsTree(const SysfsTree&) = delete;
  SysfsTree& operator=(const SysfsTree&) = delete;

  std::string root() const { return root_.string(); }
  std::filesystem::path pci(const std::string& address) const { return root_ / "bus/pci/devices" / address; }

  void addPci(const std::string& address, uint32_t pciClass, const std::vector<Resource>& resources,
              uint16_t vendor = 0x8086, uint16_t device = 0x7010) {
    const auto dir = pci(address);
    std::filesystem::create_directories(dir);
    write(dir / "class", hex(pciClass, 6));
    write(dir / "vendor", hex(vendor, 4));
    write(dir / "device", hex(device, 4));
    std::string text;
    for (const Resource& r : resources) text += hex(r.first, 16) + " " + hex(r.last, 16) + " " + hex(r.flags, 16) + "\n";
    for (size_t i = resources.size(); i < 13; ++i) text += hex(0, 16) + " " + hex(0, 16) + " " + hex(0, 16) + "\n";
    write(dir / "resource", text);
  }

  // A libata port ataN with SCSI host `host`; `types` are the SCSI device
  // types of its devices (5 optical, 0 disk), at targets 0, 1, ...
  void addPort(const std::string& address, int ata, int host, const std::vector<int>& types) {
    const auto port = pci(address) / ("ata" + std::to_string(ata));
    const std::string h = "host" + std::to_string(host);
    std::filesystem::create_directories(port / h / "scsi_host" / h);
    write(port / h / "scsi_host" / h / "scan", "");
    for (size_t t = 0; t < types.size(); ++t) {
      const std::string hctl = std::to_string(host) + ":0:" + std::to_string(t) + ":0";
      const auto dev = port / h / ("target" + std::to_string(host) + ":0:" + std::to_string(t)) / hctl;
      std::filesystem::create_directories(dev);
      write(dev / "type", std::to_string(types[t]) + "\n");
      write(dev / "delete", "");
    }
  }

  std::filesystem::path device(const std::string& address, int ata, int host, int target) const {
    const std::string h = std::to_string(host);
    return pci(address) / ("ata" + std::to_string(ata)) / ("host" + h) / ("target" + h + ":0:" + std::to_string(target)) /
           (h + ":0:" + std::to_string(target) + ":0");
  }
  std::filesystem::path scan(const std::string& address, int ata, int host) const {
    const std::string h = "host" + std::to_string(host);
    return pci(address) / ("ata" + std::to_string(ata)) / h / "scsi_host" / h / "scan";
  }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  static std::string hex(uint64_t v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(v));
    return text;
  }
  std::filesystem::path root_;
};

}  // namespace tarvo::test
