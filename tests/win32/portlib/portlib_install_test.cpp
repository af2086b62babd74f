// The port library's installation through the Windows calls, under Wine in a
// throw-away prefix: the files and their sizes, the registry values, the
// service, the test library loaded and ready on the simulated channels, and a
// library that reports a non-zero state.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "os/port_library_system.h"
#include "ports/ntport.h"
#include "test_portlib_image.h"

namespace tarvo {
namespace {

std::string systemDirectory() {
  char text[MAX_PATH] = {};
  GetSystemDirectoryA(text, MAX_PATH);
  return text;
}

int64_t fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

FILETIME writeTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

struct RegValue {
  DWORD type = 0;
  std::string text;
  DWORD number = 0;
};

bool readValue(const char* name, RegValue& value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\zntport", 0, KEY_READ, &key) != 0)
    return false;
  char data[512] = {};
  DWORD size = sizeof data - 1;
  const LONG status = RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  if (value.type == REG_DWORD) value.number = *reinterpret_cast<DWORD*>(data);
  else value.text = data;
  return true;
}

// A DEVICE RESET of the master on 1F0h and its ATAPI signature, through the
// library's exports.
bool masterAnswersWithTheAtapiSignature(TNtPort& port) {
  port.outByte(0x1F6, 0xA0);
  port.outByte(0x1F7, 0x08);
  for (int i = 0; i < 1000 && (port.inByte(0x1F7) & 0x80); ++i) Sleep(1);
  return port.inByte(0x1F4) == 0x14 && port.inByte(0x1F5) == 0xEB;
}

TEST(PortLibraryUnderWine, InstalledLoadedReadyAndNotRewrittenWhenPresent) {
  const std::string dir = systemDirectory();
  const std::string dll = dir + "\\ntport.dll";
  const std::string sys = dir + "\\drivers\\zntport.sys";
  const PortLibraryImages images = test::testPortLibraryImages();
  ASSERT_EQ(fileSize(dll), -1) << "a fresh prefix has no port library";
  ASSERT_TRUE(IsNTLine());

  {
    TNtPort port(realPortLibrarySystem(), images, true);
    EXPECT_TRUE(port.ready());
    EXPECT_EQ(port.lastState(), 0);
    EXPECT_EQ(fileSize(dll), int64_t(images.library.size()));
    EXPECT_EQ(fileSize(sys), int64_t(images.driver.size()));
    EXPECT_NE(GetModuleHandleA("ntport.dll"), nullptr);
    EXPECT_TRUE(masterAnswersWithTheAtapiSignature(port));
    // The secondary channel of the test library is empty: no signature there.
    port.outByte(0x176, 0xA0);
    EXPECT_NE(port.inByte(0x174), 0x14);
  }
  EXPECT_EQ(GetModuleHandleA("ntport.dll"), nullptr) << "freed with the object";

  // The service control manager created the service over the key the
  // installation had just written, and its values are now the service's.
  RegValue type, start, error, name, image;
  ASSERT_TRUE(readValue("Type", type));
  EXPECT_EQ(type.number, 1u);
  ASSERT_TRUE(readValue("Start", start));
  EXPECT_EQ(start.number, DWORD(SERVICE_DEMAND_START));
  ASSERT_TRUE(readValue("ErrorControl", error));
  EXPECT_EQ(error.number, DWORD(SERVICE_ERROR_IGNORE));
  ASSERT_TRUE(readValue("DisplayName", name));
  EXPECT_EQ(name.text, "NTPort Library Driver");
  ASSERT_TRUE(readValue("ImagePath", image));
  EXPECT_EQ(image.text, "System32\\Drivers\\zntport.sys");

  // The service: a demand-start kernel driver that ignores errors.
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(manager, nullptr);
  SC_HANDLE service = OpenServiceA(manager, "zntport", SERVICE_QUERY_CONFIG);
  ASSERT_NE(service, nullptr);
  union {
    QUERY_SERVICE_CONFIGA config;
    char bytes[8192];
  } buffer{};
  DWORD needed = 0;
  ASSERT_TRUE(QueryServiceConfigA(service, &buffer.config, sizeof buffer, &needed));
  EXPECT_EQ(buffer.config.dwServiceType, DWORD(SERVICE_KERNEL_DRIVER));
  EXPECT_EQ(buffer.config.dwStartType, DWORD(SERVICE_DEMAND_START));
  EXPECT_EQ(buffer.config.dwErrorControl, DWORD(SERVICE_ERROR_IGNORE));
  EXPECT_STREQ(buffer.config.lpDisplayName, "NTPort Library Driver");
  EXPECT_STREQ(buffer.config.lpBinaryPathName, "System32\\Drivers\\zntport.sys");
  CloseServiceHandle(service);
  CloseServiceHandle(manager);

  // A second start finds both files at their size and writes neither.
  const FILETIME dllTime = writeTime(dll), sysTime = writeTime(sys);
  Sleep(20);
  {
    TNtPort again(realPortLibrarySystem(), images, true);
    EXPECT_TRUE(again.ready());
  }
  const FILETIME dllAfter = writeTime(dll);
  EXPECT_EQ(CompareFileTime(&dllTime, &dllAfter), 0);
  const FILETIME sysAfter = writeTime(sys);
  EXPECT_EQ(CompareFileTime(&sysTime, &sysAfter), 0);

  // A library whose state is not 0 after the trial read: loaded, not ready,
  // every access a no-op reading 0.
  SetEnvironmentVariableA("TARVO_TEST_PORTLIB_STATE", "5");
  {
    TNtPort failing(realPortLibrarySystem(), images, true);
    EXPECT_FALSE(failing.ready());
    EXPECT_EQ(failing.lastState(), 5);
    EXPECT_EQ(failing.inByte(0x1F7), 0);
    EXPECT_FALSE(masterAnswersWithTheAtapiSignature(failing));
  }
  SetEnvironmentVariableA("TARVO_TEST_PORTLIB_STATE", nullptr);

  // Without the service and its key but with both files in place, the
  // installation writes the key's own values and creates no service.
  manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  service = OpenServiceA(manager, "zntport", DELETE);
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(DeleteService(service));
  CloseServiceHandle(service);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\zntport");
  ASSERT_FALSE(readValue("Type", type));
  {
    TNtPort keyOnly(realPortLibrarySystem(), images, true);
    EXPECT_TRUE(keyOnly.ready());
  }
  EXPECT_EQ(OpenServiceA(manager, "zntport", SERVICE_QUERY_CONFIG), nullptr);
  CloseServiceHandle(manager);
  ASSERT_TRUE(readValue("Type", type));
  EXPECT_EQ(type.number, 1u);
  ASSERT_TRUE(readValue("Start", start));
  EXPECT_EQ(start.number, 2u);
  ASSERT_TRUE(readValue("ErrorControl", error));
  EXPECT_EQ(error.number, 1u);
  ASSERT_TRUE(readValue("DisplayName", name));
  EXPECT_EQ(name.type, DWORD(REG_SZ));
  EXPECT_EQ(name.text, "NTPort Library Driver");
  ASSERT_TRUE(readValue("ImagePath", image));
  EXPECT_EQ(image.type, DWORD(REG_EXPAND_SZ));
  EXPECT_EQ(image.text, "\\??\\" + sys);
}

}  // namespace
}  // namespace tarvo
