// The Linux SCSI host on a stand-in device folder: which nodes it takes, in
// what order, and how failures reach AtapiDevice. (Real drives: the QEMU test.)
#ifdef __linux__
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "atapi/linux/sg_host.h"
#include "os/virtual_clock.h"
#include "scripted_drive.h"

namespace tarvo::test {
namespace {

struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/tarvo-sg-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf " + path).c_str()); }
  void touch(const std::string& name) { std::ofstream(path + "/" + name) << "x"; }
  std::string path;
};

TEST(SgScsiHost, TakesEachSrNodeOnceInNumericOrder) {
  ScopedVirtualClock clock;
  TempDir dir;
  for (const char* n : {"sr10", "sr2", "sg0", "sg1", "cdrom", "sr", "srx", "sda", "sr0"}) dir.touch(n);
  SgScsiHost host(dir.path);
  const auto probes = host.scan(16);
  ASSERT_EQ(probes.size(), 3u);
  // Plain files open but answer no address request: listed as address-less.
  for (const auto& p : probes) {
    EXPECT_EQ(p.result, ProbeResult::AddressFailed);
    EXPECT_TRUE(p.root.empty());
  }
  EXPECT_EQ(host.scan(2).size(), 2u);

  AtapiDevice dev(std::make_unique<SgScsiHost>(dir.path), {});
  ASSERT_EQ(dev.DriveCount(), 3);
  EXPECT_EQ(dev.Drive(0)->hostAdapter, 2);
  EXPECT_EQ(dev.Drive(2)->hostAdapter, 4);
  EXPECT_STREQ(dev.Drive(0)->vendor, "");  // SG_IO on a file fails: not identified
  ASSERT_TRUE(dev.SelectDrive(0));
  EXPECT_FALSE(dev.TestUnitReady());
  EXPECT_EQ(dev.lastStatus(), 0);
}

TEST(SgScsiHost, MissingNodeAndErrorCodes) {
  TempDir dir;
  dir.touch("sr0");
  SgScsiHost host(dir.path);
  ASSERT_EQ(host.scan(16).size(), 1u);
  ::unlink((dir.path + "/sr0").c_str());
  DriveRecord record{};
  uint32_t error = 0;
  EXPECT_FALSE(host.open(0, record, error));
  EXPECT_EQ(error, 2u);
  EXPECT_FALSE(host.isOpen());
  struct Case {
    int err;
    uint32_t code;
  };
  for (const Case c : {Case{EACCES, 5}, Case{EPERM, 5}, Case{ENOENT, 2}, Case{ENOMEDIUM, 21}, Case{EBUSY, 170},
                       Case{EIO, 31}}) {
    EXPECT_EQ(SgScsiHost::errorCode(c.err), c.code) << c.err;
  }
}

}  // namespace
}  // namespace tarvo::test
#endif
