// Installing, loading and checking the port-access library, on a recording
// fake of the system calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "os/fake/fake_system_services.h"
#include "ports/fake/fake_port_library_system.h"
#include "ports/ntport.h"

namespace tarvo {
namespace {

using Value = FakePortLibrarySystem::RegistryValue;

const std::string kDir = "C:\\windows\\system32";
const std::string kDll = kDir + "\\ntport.dll";
const std::string kSys = kDir + "\\drivers\\zntport.sys";

// Small images of recognisable bytes (the installation checks against the
// image's own length).
const std::vector<uint8_t> kLibrary(64, 0x4C);
const std::vector<uint8_t> kDriver(24, 0x44);
PortLibraryImages images() { return {kLibrary, kDriver}; }

TEST(NtPort, FreshNtSystemGetsFilesKeyServiceAndALoadedLibrary) {
  FakePortLibrarySystem sys;
  sys.portValues[0x1F7] = 0x50;
  TNtPort port(sys, images(), true);

  ASSERT_TRUE(port.ready());
  EXPECT_EQ(sys.files[kDll], kLibrary);
  EXPECT_EQ(sys.files[kSys], kDriver);
  const auto& key = sys.registry.at("\\SYSTEM\\CurrentControlSet\\Services\\zntport");
  const std::map<std::string, Value> expected = {
      {"Type", {Value::Kind::Dword, 1, ""}},
      {"Start", {Value::Kind::Dword, 2, ""}},
      {"ErrorControl", {Value::Kind::Dword, 1, ""}},
      {"DisplayName", {Value::Kind::String, 0, "NTPort Library Driver"}},
      {"ImagePath", {Value::Kind::ExpandString, 0, "\\??\\" + kSys}},
  };
  EXPECT_EQ(key, expected);
  ASSERT_EQ(sys.services.size(), 1u);
  EXPECT_EQ(sys.services[0], (ServiceParameters{"zntport", "NTPort Library Driver", "System32\\Drivers\\zntport.sys", 1, 3, 0}));
  EXPECT_EQ(sys.started, std::vector<std::string>{"zntport"});
  // The service exists before it is started, and both before the library loads.
  const auto at = [&](const std::string& call) {
    return std::find(sys.calls.begin(), sys.calls.end(), call) - sys.calls.begin();
  };
  EXPECT_LT(at("createService zntport"), at("startService zntport"));
  EXPECT_LT(at("startService zntport"), at("loadLibrary ntport.dll"));
  // One trial word read of port 71h, then the state; then accesses reach the library.
  EXPECT_EQ(sys.portLog, (std::vector<std::string>{"inw 71", "state"}));
  EXPECT_EQ(port.inByte(0x1F7), 0x50);
  port.outByte(0x1F6, 0xB0);
  port.outWord(0x1F0, 0x1234);
  EXPECT_EQ(port.inWord(0x1F7), 0x50);
  EXPECT_EQ(sys.portLog, (std::vector<std::string>{"inw 71", "state", "inb 1f7", "outb 1f6 b0", "outw 1f0 1234",
                                                   "inw 1f7"}));
}

// What is on the system before, and what the installation must (not) touch.
struct InstallCase {
  const char* name;
  bool ntLine;
  std::function<void(FakePortLibrarySystem&)> before;
  int dllWrites;
  int sysWrites;
  bool keyCreated;
  bool serviceCreatedAndStarted;
};

TEST(NtPort, InstallsOnlyWhatIsMissingOrOfAnotherSize) {
  const auto bothRight = [](FakePortLibrarySystem& s) {
    s.files[kDll] = kLibrary;
    s.files[kSys] = kDriver;
  };
  const auto keyThere = [](FakePortLibrarySystem& s) {
    s.registry["\\SYSTEM\\CurrentControlSet\\Services\\zntport"]["Start"] = {Value::Kind::Dword, 3, ""};
  };
  const std::vector<InstallCase> cases = {
      {"nothing there", true, [](FakePortLibrarySystem&) {}, 1, 1, true, true},
      {"both of the right size", true, [&](FakePortLibrarySystem& s) { bothRight(s); keyThere(s); }, 0, 0, false, false},
      {"same size, other bytes: kept", true,
       [&](FakePortLibrarySystem& s) {
         bothRight(s);
         keyThere(s);
         s.files[kDll].assign(kLibrary.size(), 0x00);
       },
       0, 0, false, false},
      {"DLL of another size", true,
       [&](FakePortLibrarySystem& s) {
         bothRight(s);
         keyThere(s);
         s.files[kDll].resize(10);
       },
       1, 0, false, true},
      {"driver missing", true,
       [&](FakePortLibrarySystem& s) {
         bothRight(s);
         keyThere(s);
         s.files.erase(kSys);
       },
       0, 1, false, true},
      {"existing key with files missing", true, keyThere, 1, 1, false, true},
      {"9x line: the DLL only", false, [](FakePortLibrarySystem&) {}, 1, 0, false, false},
      {"9x line, DLL of the right size", false, [](FakePortLibrarySystem& s) { s.files[kDll] = kLibrary; }, 0, 0, false,
       false},
  };
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePortLibrarySystem sys;
    c.before(sys);
    const auto registryBefore = sys.registry;
    TNtPort port(sys, images(), c.ntLine);
    EXPECT_TRUE(port.ready());
    EXPECT_EQ(sys.writes(kDll), c.dllWrites);
    EXPECT_EQ(sys.writes(kSys), c.sysWrites);
    const bool keyCreated = std::count(sys.calls.begin(), sys.calls.end(),
                                       "createKey \\SYSTEM\\CurrentControlSet\\Services\\zntport") != 0;
    EXPECT_EQ(keyCreated, c.keyCreated);
    if (!c.keyCreated && c.ntLine) {
      EXPECT_EQ(sys.registry, registryBefore);  // an existing key is left as it was
    }
    if (!c.ntLine) {
      EXPECT_TRUE(sys.registry.empty());
    }
    EXPECT_EQ(sys.services.size(), c.serviceCreatedAndStarted ? 1u : 0u);
    EXPECT_EQ(sys.started.size(), c.serviceCreatedAndStarted ? 1u : 0u);
  }
}

TEST(NtPort, SystemDirectoryEndingInABackslashGetsNoSecond) {
  FakePortLibrarySystem sys;
  sys.directory = "C:\\";
  TNtPort port(sys, images(), true);
  EXPECT_TRUE(port.ready());
  EXPECT_EQ(sys.writes("C:\\ntport.dll"), 1);
  EXPECT_EQ(sys.writes("C:\\drivers\\zntport.sys"), 1);
  EXPECT_EQ(sys.registry.at(kPortServiceKey).at("ImagePath").text, "\\??\\C:\\drivers\\zntport.sys");
}

// Every way the library can fail to be usable: the object exists, is not
// ready, and its accesses reach nothing and read 0.
struct FailureCase {
  const char* name;
  std::function<void(FakePortLibrarySystem&)> before;
  bool loadTried;
};

TEST(NtPort, UnusableLibraryLeavesEveryAccessANoOp) {
  const std::vector<FailureCase> cases = {
      {"DLL cannot be written", [](FakePortLibrarySystem& s) { s.unwritable.insert(kDll); }, false},
      {"driver cannot be written", [](FakePortLibrarySystem& s) { s.unwritable.insert(kSys); }, false},
      {"no system directory", [](FakePortLibrarySystem& s) { s.directory.reset(); }, false},
      {"library does not load", [](FakePortLibrarySystem& s) { s.loadable = false; }, true},
      {"Inport missing", [](FakePortLibrarySystem& s) { s.missingExports.insert("Inport"); }, true},
      {"Outport missing", [](FakePortLibrarySystem& s) { s.missingExports.insert("Outport"); }, true},
      {"InportW missing", [](FakePortLibrarySystem& s) { s.missingExports.insert("InportW"); }, true},
      {"OutportW missing", [](FakePortLibrarySystem& s) { s.missingExports.insert("OutportW"); }, true},
      {"GetLastState missing", [](FakePortLibrarySystem& s) { s.missingExports.insert("GetLastState"); }, true},
      {"driver not running: state not 0", [](FakePortLibrarySystem& s) { s.libraryState = 7; }, true},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePortLibrarySystem sys;
    sys.portValues[0x1F7] = 0x50;
    c.before(sys);
    TNtPort port(sys, images(), true);
    EXPECT_FALSE(port.ready());
    const bool loadTried = std::count(sys.calls.begin(), sys.calls.end(), "loadLibrary ntport.dll") != 0;
    EXPECT_EQ(loadTried, c.loadTried);
    const auto logBefore = sys.portLog;
    EXPECT_EQ(port.inByte(0x1F7), 0);
    EXPECT_EQ(port.inWord(0x1F7), 0);
    port.outByte(0x1F6, 0xA0);
    port.outWord(0x1F0, 1);
    EXPECT_EQ(sys.portLog, logBefore);
  }
}

TEST(NtPort, NonZeroStateComesAfterTheTrialRead) {
  FakePortLibrarySystem sys;
  sys.libraryState = 3;
  TNtPort port(sys, images(), true);
  EXPECT_FALSE(port.ready());
  EXPECT_EQ(port.lastState(), 3);
  EXPECT_EQ(sys.portLog, (std::vector<std::string>{"inw 71", "state"}));
  EXPECT_EQ(sys.loadedModules, 1);  // kept until the object goes
}

TEST(NtPort, DestructionFreesTheLibrary) {
  FakePortLibrarySystem sys;
  {
    TNtPort port(sys, images(), true);
    EXPECT_EQ(sys.loadedModules, 1);
  }
  EXPECT_EQ(sys.loadedModules, 0);
}

TEST(NtPort, BuildWithoutLibraryImagesTouchesNothing) {
  for (const PortLibraryImages& none : {PortLibraryImages{}, PortLibraryImages{kLibrary, {}}}) {
    FakePortLibrarySystem sys;
    TNtPort port(sys, none, true);
    EXPECT_FALSE(port.ready());
    EXPECT_TRUE(sys.calls.empty());
    EXPECT_TRUE(sys.files.empty());
    EXPECT_TRUE(sys.registry.empty());
  }
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

TEST(NtPort, NtLineIsThePlatformTheVersionQueryReports) {
  struct Case {
    bool queryOk;
    uint32_t platform;
    bool nt;
  };
  for (const Case& c : {Case{true, kPlatformNT, true}, Case{true, kPlatformWindows, false},
                        Case{true, kPlatformWin32s, false}, Case{false, kPlatformNT, false}}) {
    FakeSystemServices services;
    services.versionQueryOk = c.queryOk;
    services.version.platformId = c.platform;
    ScopedSystemServices installed(services);
    EXPECT_EQ(IsNTLine(), c.nt) << c.platform;
  }
}

}  // namespace
}  // namespace tarvo
