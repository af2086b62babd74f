// The Windows hosts against simulated drives: a stand-in for the system calls
// decodes the real request blocks (SCSI_PASS_THROUGH_DIRECT, SRB_ExecSCSICmd),
// runs the drive, and writes the reply back where Windows would.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "atapi/win32/aspi_host.h"
#include "atapi/win32/passthrough_host.h"
#include "common/bytes.h"
#include "native/atapi/scripted_drive.h"
#include "os/virtual_clock.h"

namespace tarvo::test {
namespace {

struct FakeRoot {
  UINT type = DRIVE_CDROM;
  ScriptedDrive* drive = nullptr;
  DWORD openError = 0;
  enum { Address, AddressFails, AddressEmpty } address = Address;
  SCSI_ADDRESS scsi{};
};

// The system as the fake calls see it (one test at a time).
struct FakeSystem {
  std::string roots;  // "C:\\\0D:\\\0...\0"
  std::map<char, FakeRoot> byLetter;
  std::vector<std::string> opened;
  std::vector<std::string> badBlocks;  // what the checks of the request block found
  DWORD lastError = 0;
  int openHandles = 0;
  PassThroughRequest lastBlock{};
} fake;

DWORD WINAPI fakeGetLogicalDriveStrings(DWORD length, LPSTR buffer) {
  if (length < fake.roots.size()) return DWORD(fake.roots.size());
  std::memcpy(buffer, fake.roots.data(), fake.roots.size());
  return DWORD(fake.roots.size() - 1);
}
UINT WINAPI fakeGetDriveType(LPCSTR root) { return fake.byLetter.count(root[0]) ? fake.byLetter[root[0]].type : 1; }
HANDLE WINAPI fakeCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                             DWORD flags, HANDLE) {
  fake.opened.push_back(name);
  if (access != (GENERIC_READ | GENERIC_WRITE) || share != (FILE_SHARE_READ | FILE_SHARE_WRITE) ||
      disposition != OPEN_EXISTING || flags != 0)
    fake.badBlocks.push_back("CreateFileA arguments");
  if (std::strlen(name) != 6 || std::strncmp(name, "\\\\.\\", 4) != 0 || name[5] != ':') {
    fake.lastError = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  FakeRoot& r = fake.byLetter[name[4]];
  if (r.openError) {
    fake.lastError = r.openError;
    return INVALID_HANDLE_VALUE;
  }
  ++fake.openHandles;
  return reinterpret_cast<HANDLE>(uintptr_t(0x1000 + name[4]));
}
BOOL WINAPI fakeCloseHandle(HANDLE h) {
  if (uintptr_t(h) >= 0x1000 && uintptr_t(h) < 0x1100) --fake.openHandles;
  return TRUE;
}
DWORD WINAPI fakeGetLastError() { return fake.lastError; }

BOOL WINAPI fakeDeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                LPDWORD returned, LPOVERLAPPED) {
  FakeRoot& r = fake.byLetter[char(uintptr_t(h) - 0x1000)];
  if (code == 0x41018) {
    if (inSize != 8 || outSize != 8) fake.badBlocks.push_back("SCSI_ADDRESS size");
    if (r.address == FakeRoot::AddressFails) {
      fake.lastError = ERROR_INVALID_FUNCTION;
      return FALSE;
    }
    SCSI_ADDRESS a = r.scsi;
    a.Length = r.address == FakeRoot::AddressEmpty ? 0 : sizeof(SCSI_ADDRESS);
    std::memcpy(out, &a, sizeof a);
    *returned = sizeof a;
    return TRUE;
  }
  if (code != 0x4D014) {
    fake.badBlocks.push_back("control code");
    return FALSE;
  }
  if (inSize != 80 || outSize != 80 || in != out) fake.badBlocks.push_back("block size or buffers");
  // Decode the block by its bytes, as the driver does: Length 0, ScsiStatus 2,
  // PathId 3, TargetId 4, Lun 5, CdbLength 6, SenseInfoLength 7, DataIn 8,
  // DataTransferLength 12, TimeOutValue 16, DataBuffer 20, SenseInfoOffset 24, Cdb 28.
  uint8_t* b = static_cast<uint8_t*>(in);
  if (getLE16(b) != 44) fake.badBlocks.push_back("Length");
  if (b[6] != 12) fake.badBlocks.push_back("CdbLength");
  if (b[7] != 24) fake.badBlocks.push_back("SenseInfoLength");
  if (getLE32(b + 24) != 48) fake.badBlocks.push_back("SenseInfoOffset");
  for (int i = 48; i < 80; ++i)
    if (b[i] != 0) fake.badBlocks.push_back("block not zeroed");
  const uint8_t direction = b[8];
  const uint32_t length = getLE32(b + 12);
  uint8_t* data = reinterpret_cast<uint8_t*>(uintptr_t(getLE32(b + 20)));
  if ((direction == 2 || length == 0) != (data == nullptr)) fake.badBlocks.push_back("DataBuffer");
  std::memcpy(&fake.lastBlock, b, 80);
  const sim::ScsiReply reply = r.drive->execute(b + 28, sim::DataDirection(direction), data, length);
  if (reply.transportFailed) {
    fake.lastError = ERROR_SEM_TIMEOUT;
    return FALSE;
  }
  b[2] = reply.status;
  putLE32(b + 12, reply.transferred);
  if (reply.status != 0) std::memcpy(b + 48, reply.sense.data(), 18);
  *returned = 80;
  return TRUE;
}

const Win32ScsiApi kFakeApi = {fakeGetLogicalDriveStrings, fakeGetDriveType, fakeCreateFile, fakeDeviceIoControl,
                               fakeCloseHandle, fakeGetLastError, nullptr, nullptr, nullptr, nullptr, nullptr};

struct PassThroughFixture : ::testing::Test {
  void SetUp() override { fake = FakeSystem{}; }
  void addRoot(char letter, FakeRoot r) {
    fake.roots += std::string(1, letter) + ":\\";
    fake.roots.push_back('\0');
    fake.byLetter[letter] = r;
  }
  void finishRoots() { fake.roots.push_back('\0'); }
  ScopedVirtualClock clock;
  ScriptedDrive d1, d2, d3;
};

FakeRoot cd(ScriptedDrive* d, UCHAR port, UCHAR path = 0, UCHAR target = 0, UCHAR lun = 0) {
  FakeRoot r;
  r.drive = d;
  r.scsi.PortNumber = port;
  r.scsi.PathId = path;
  r.scsi.TargetId = target;
  r.scsi.Lun = lun;
  return r;
}

TEST_F(PassThroughFixture, ScanProbesEveryCdRootAndSorts) {
  FakeRoot hdd;
  hdd.type = DRIVE_FIXED;
  addRoot('C', hdd);
  addRoot('D', cd(&d1, 1, 0, 1, 0));
  FakeRoot denied = cd(&d2, 0);
  denied.openError = ERROR_ACCESS_DENIED;
  addRoot('E', denied);
  FakeRoot noAddress = cd(&d3, 0);
  noAddress.address = FakeRoot::AddressFails;
  addRoot('F', noAddress);
  addRoot('G', cd(&d2, 1, 0, 0, 0));
  finishRoots();
  d2.product = "SECOND";
  AtapiDevice dev(std::make_unique<PassThroughHost>(kFakeApi), {});
  EXPECT_TRUE(fake.badBlocks.empty()) << fake.badBlocks.front();
  EXPECT_EQ(dev.lastError, 5u);
  ASSERT_EQ(dev.DriveCount(), 3);
  EXPECT_STREQ(dev.Drive(0)->root, "G:\\");
  EXPECT_STREQ(dev.Drive(1)->root, "D:\\");
  EXPECT_STREQ(dev.Drive(2)->root, "F:\\");
  EXPECT_EQ(dev.Drive(2)->hostAdapter, 2);
  EXPECT_STREQ(dev.Drive(0)->product, "SECOND          ");
  EXPECT_EQ(fake.opened.front(), "\\\\.\\D:");
  EXPECT_EQ(fake.openHandles, 0);  // every probe and selection closed its handle
}

TEST_F(PassThroughFixture, RequestBlockCarriesTheCommand) {
  addRoot('D', cd(&d1, 3, 0, 2, 0));
  finishRoots();
  AtapiDevice dev(std::make_unique<PassThroughHost>(kFakeApi), {});
  dev.SetCommandTimeout(120);
  ASSERT_TRUE(dev.SelectDrive(0));
  EXPECT_EQ(fake.opened.back(), "\\\\.\\D:");
  ASSERT_TRUE(dev.ReadDriveBuffer(0x1000, 4096));
  const auto& b = fake.lastBlock;
  EXPECT_EQ(b.sptd.PathId, 3);  // the low byte of the host adapter number
  EXPECT_EQ(b.sptd.TargetId, 2);
  EXPECT_EQ(b.sptd.Lun, 0);
  EXPECT_EQ(b.sptd.DataIn, 1);
  EXPECT_EQ(b.sptd.DataTransferLength, 4096u);
  EXPECT_EQ(b.sptd.TimeOutValue, 120u);
  EXPECT_EQ(b.sptd.DataBuffer, dev.InData());
  const uint8_t cdb[12] = {0x3C, 0x01, 0x01, 0x00, 0x10, 0x00, 0x00, 0x10, 0x00};
  EXPECT_EQ(0, std::memcmp(b.sptd.Cdb, cdb, 12));
  EXPECT_EQ(dev.transferred(), 4096u);
  dev.WriteDriveBuffer(0, 16, 0);
  EXPECT_EQ(fake.lastBlock.sptd.DataIn, 0);
  EXPECT_EQ(fake.lastBlock.sptd.DataBuffer, dev.OutData());
  dev.TestUnitReady();
  EXPECT_EQ(fake.lastBlock.sptd.DataIn, 2);
  EXPECT_EQ(fake.lastBlock.sptd.DataBuffer, nullptr);
  EXPECT_TRUE(fake.badBlocks.empty()) << fake.badBlocks.front();
}

TEST_F(PassThroughFixture, SenseAreaAndWow64) {
  addRoot('D', cd(&d1, 1));
  finishRoots();
  AtapiDevice dev(std::make_unique<PassThroughHost>(kFakeApi), {true, true});
  ASSERT_TRUE(dev.SelectDrive(0));
  d1.hook = [](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> { return senseReply(0x02, 0x3A, 0x01); };
  EXPECT_FALSE(dev.TestUnitReady());
  EXPECT_EQ(dev.lastStatus(), 2);
  EXPECT_EQ(dev.senseKey(), 2);
  EXPECT_EQ(dev.asc(), 0x3A);
  EXPECT_EQ(dev.ascq(), 0x01);
  EXPECT_EQ(fake.lastBlock.sptd.DataIn, 1);  // WOW64: no-data commands go as 16 bytes in
  EXPECT_EQ(fake.lastBlock.sptd.DataTransferLength, 16u);
  d1.hook = [](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> {
    sim::ScsiReply r;
    r.transportFailed = true;
    return r;
  };
  EXPECT_FALSE(dev.TestUnitReady());
  EXPECT_EQ(dev.lastStatus(), 0);
  EXPECT_TRUE(fake.badBlocks.empty()) << fake.badBlocks.front();
}

TEST_F(PassThroughFixture, SeventeenCdRootsUseSixteen) {
  ScriptedDrive drives[17];
  for (int i = 0; i < 17; ++i) addRoot(char('D' + i), cd(&drives[i], 1, 0, uint8_t(i % 16), uint8_t(i / 16)));
  finishRoots();
  AtapiDevice dev(std::make_unique<PassThroughHost>(kFakeApi), {});
  EXPECT_EQ(dev.DriveCount(), 16);
  EXPECT_EQ(fake.opened.end(), std::find(fake.opened.begin(), fake.opened.end(), "\\\\.\\T:"));
}

// ---- ASPI ----

struct FakeAspi {
  std::vector<uint8_t> support{0x01};  // status byte of GetASPI32SupportInfo
  bool noModule = false, noSupport = false, noSend = false;
  int adapters = 2;
  std::map<std::tuple<int, int, int>, ScriptedDrive*> devices;  // adapter, target, lun
  std::vector<std::pair<std::string, std::string>> boxes;
  bool freed = false;
  std::vector<std::string> bad;
  std::array<uint8_t, 80> lastExec{};
  bool noEvent = false;     // CreateEvent fails: the host polls the status byte
  bool neverDone = false;   // execute requests stay pending
} aspiFake;

DWORD __cdecl fakeSupportInfo() { return DWORD(aspiFake.support[0]) << 8 | 1; }
DWORD __cdecl fakeSend(void* p) {
  uint8_t* srb = static_cast<uint8_t*>(p);
  switch (srb[0]) {
    case 0:
      if (srb[2] >= aspiFake.adapters) {
        srb[1] = 0x81;  // invalid adapter
        return srb[1];
      }
      srb[1] = 1;
      srb[8] = uint8_t(aspiFake.adapters);
      return 1;
    case 1: {
      auto it = aspiFake.devices.find({srb[2], srb[8], srb[9]});
      if (it == aspiFake.devices.end()) {
        srb[1] = 0x82;  // no device
        return srb[1];
      }
      srb[10] = 5;
      srb[1] = 1;
      return 1;
    }
    case 2: {
      std::memcpy(aspiFake.lastExec.data(), srb, 80);
      if (aspiFake.neverDone) return 0;
      if (srb[20] != 14 || srb[21] != 12) aspiFake.bad.push_back("sense or CDB length");
      auto it = aspiFake.devices.find({srb[2], srb[8], srb[9]});
      if (it == aspiFake.devices.end()) {
        srb[1] = 0x82;
        return srb[1];
      }
      const uint8_t flags = srb[3] & 0x18;
      const auto dir = flags == 0x08 ? sim::DataDirection::In : flags == 0x10 ? sim::DataDirection::Out
                                                                               : sim::DataDirection::None;
      uint8_t* data = reinterpret_cast<uint8_t*>(uintptr_t(getLE32(srb + 16)));
      const sim::ScsiReply reply = it->second->execute(srb + 48, dir, data, getLE32(srb + 12));
      if (reply.status != 0) {
        srb[23] = reply.status;
        std::memcpy(srb + 64, reply.sense.data(), 14);
        srb[1] = 4;
      } else {
        srb[1] = 1;
      }
      return srb[1];
    }
  }
  return 0;
}
HMODULE WINAPI fakeLoadLibrary(LPCSTR name) {
  if (std::string(name) != "WNASPI32") aspiFake.bad.push_back("module name");
  return aspiFake.noModule ? nullptr : reinterpret_cast<HMODULE>(uintptr_t(0x7000));
}
FARPROC WINAPI fakeGetProcAddress(HMODULE, LPCSTR name) {
  const std::string n = name;
  if (n == "GetASPI32SupportInfo" && !aspiFake.noSupport) return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fakeSupportInfo));
  if (n == "SendASPI32Command" && !aspiFake.noSend) return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fakeSend));
  return nullptr;
}
BOOL WINAPI fakeFreeLibrary(HMODULE) {
  aspiFake.freed = true;
  return TRUE;
}
HANDLE WINAPI fakeCreateEvent(LPSECURITY_ATTRIBUTES, BOOL manual, BOOL initial, LPCSTR) {
  if (!manual || initial) aspiFake.bad.push_back("event kind");
  return aspiFake.noEvent ? nullptr : reinterpret_cast<HANDLE>(uintptr_t(0x9000));
}
DWORD WINAPI fakeWait(HANDLE, DWORD) { return WAIT_OBJECT_0; }

const Win32ScsiApi kAspiApi = {nullptr, nullptr, nullptr, nullptr, fakeCloseHandle, fakeGetLastError,
                               fakeLoadLibrary, fakeGetProcAddress, fakeFreeLibrary, fakeCreateEvent, fakeWait};

std::unique_ptr<AspiHost> makeAspi() {
  return std::make_unique<AspiHost>(kAspiApi, [](std::string_view text, std::string_view caption) {
    aspiFake.boxes.emplace_back(std::string(text), std::string(caption));
  });
}

TEST(AspiHostTest, LoaderMessages) {
  struct Case {
    std::function<void()> setup;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {[] { aspiFake.noModule = true; }, "LoadLibrary:\nWNASPI32.DLL not found.", "Error FS 002"},
      {[] { aspiFake.noSupport = true; }, "GetProcAddress:\nGetASPI32SupportInfo not fount.", "Error FS 003"},
      {[] { aspiFake.noSend = true; }, "GetProcAddress:\npfnSendASPI32Command not found.", "Error FS 004"},
      {[] { aspiFake.support = {0xE1}; }, "Old ASPI manager.", "GetASPISupportInfo:"},
      {[] { aspiFake.support = {0xE2}; }, "ASPI for Windows does not support real mode.", "GetASPISupportInfo:"},
      {[] { aspiFake.support = {0xE3}; }, "Could not find the ASPI manager.", "GetASPISupportInfo:"},
      {[] { aspiFake.support = {0x00}; }, "Error initializing ASPI.", "GetASPISupportInfo:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedVirtualClock clock;
    aspiFake = FakeAspi{};
    c.setup();
    AtapiDevice dev(makeAspi(), {false, false});
    ASSERT_EQ(aspiFake.boxes.size(), 1u);
    EXPECT_EQ(aspiFake.boxes[0].first, c.text);
    EXPECT_EQ(aspiFake.boxes[0].second, c.caption);
    EXPECT_EQ(dev.DriveCount(), 0);
    EXPECT_EQ(aspiFake.freed, !aspiFake.noModule);
  }
}

TEST(AspiHostTest, ScanAndExecuteRequestBlock) {
  ScopedVirtualClock clock;
  aspiFake = FakeAspi{};
  ScriptedDrive a, b;
  b.product = "ON ADAPTER 1";
  aspiFake.devices[{1, 0, 0}] = &b;
  aspiFake.devices[{0, 3, 1}] = &a;
  AtapiDevice dev(makeAspi(), {false, false});
  EXPECT_TRUE(aspiFake.boxes.empty());
  ASSERT_EQ(dev.DriveCount(), 2);
  EXPECT_EQ(dev.useAspi, 1);
  EXPECT_EQ(dev.Drive(0)->hostAdapter, 0);
  EXPECT_EQ(dev.Drive(0)->target, 3);
  EXPECT_EQ(dev.Drive(0)->lun, 1);
  EXPECT_EQ(dev.Drive(0)->viaAspi, 1);
  EXPECT_STREQ(dev.Drive(0)->root, "");
  EXPECT_STREQ(dev.Drive(1)->product, "ON ADAPTER 1    ");
  ASSERT_TRUE(dev.SelectDrive(0));
  ASSERT_TRUE(dev.ReadDriveBuffer(0, 512));
  const auto& s = aspiFake.lastExec;
  EXPECT_EQ(s[0], 2);
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[3], 0x08 | 0x40);
  EXPECT_EQ(s[8], 3);
  EXPECT_EQ(s[9], 1);
  EXPECT_EQ(getLE32(s.data() + 12), 512u);
  EXPECT_EQ(getLE32(s.data() + 16), uint32_t(uintptr_t(dev.InData())));
  EXPECT_EQ(getLE32(s.data() + 24), 0x9000u);
  EXPECT_EQ(s[48], 0x3C);
  EXPECT_EQ(dev.transferred(), 512u);
  a.hook = [](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> { return senseReply(0x06, 0x28); };
  EXPECT_FALSE(dev.TestUnitReady());
  EXPECT_EQ(aspiFake.lastExec[3], 0x40);
  EXPECT_EQ(dev.lastStatus(), 2);
  EXPECT_EQ(dev.senseKey(), 6);
  EXPECT_EQ(dev.asc(), 0x28);
  EXPECT_TRUE(aspiFake.bad.empty()) << aspiFake.bad.front();
  dev.CloseDrive();
  EXPECT_FALSE(dev.TestUnitReady());  // no address: fails without a request
}

TEST(AspiHostTest, SixteenDevicesAtMostAndPollingWithoutAnEvent) {
  ScopedVirtualClock clock;
  aspiFake = FakeAspi{};
  ScriptedDrive drives[18];
  for (int i = 0; i < 18; ++i) aspiFake.devices[{i / 9, i % 9, 0}] = &drives[i];
  aspiFake.noEvent = true;
  AtapiDevice dev(makeAspi(), {false, false});
  ASSERT_EQ(dev.DriveCount(), 16);
  EXPECT_EQ(dev.Drive(15)->hostAdapter, 1);
  EXPECT_EQ(dev.Drive(15)->target, 6);
  ASSERT_TRUE(dev.SelectDrive(0));
  EXPECT_TRUE(dev.TestUnitReady());
  EXPECT_EQ(aspiFake.lastExec[3], 0x00);  // no event: no notification flag
  // A request the manager never finishes ends at the time-out.
  aspiFake.neverDone = true;
  dev.SetCommandTimeout(2);
  const double start = clock->seconds();
  EXPECT_FALSE(dev.TestUnitReady());
  EXPECT_EQ(dev.lastStatus(), 0);
  EXPECT_NEAR(clock->seconds() - start, 2.0, 0.01);
}

}  // namespace
}  // namespace tarvo::test
