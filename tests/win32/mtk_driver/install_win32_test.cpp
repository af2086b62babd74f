// The driver's installation through the real Windows calls: the file in
// system32\drivers and its removal, the service's registry values, the open
// retries and lastError when the device cannot be opened (Wine runs no such
// driver), and what StartService answers for a service of type 2.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "mtk/mtk_driver.h"
#include "os/driver_services.h"
#include "os/system_services.h"
#include "os/virtual_clock.h"

namespace tarvo {
namespace {

std::string systemDirectory() {
  char buffer[MAX_PATH] = {};
  GetSystemDirectoryA(buffer, MAX_PATH);
  return buffer;
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string regString(HKEY key, const char* name) {
  char buffer[512] = {};
  DWORD size = sizeof buffer, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) return "?";
  return buffer;
}

DWORD regDword(HKEY key, const char* name) {
  DWORD value = 0xFFFFFFFF, size = sizeof value, type = 0;
  RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  return value;
}

void removeService() {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) return;
  if (SC_HANDLE service = OpenServiceA(manager, "MTK", SERVICE_ALL_ACCESS)) {
    DeleteService(service);
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
}

class MtkWin32Install : public ::testing::Test {
 protected:
  void TearDown() override { removeService(); }
  ScopedVirtualClock clock;  // the one-second pauses between open attempts take no real time
  std::vector<uint8_t> sys = std::vector<uint8_t>(kMtkSysSize, 0x4D);
  std::vector<uint8_t> vxd = std::vector<uint8_t>(kMtkVxdSize, 0x56);
  const std::string target = systemDirectory() + "\\DRIVERS\\MTK.SYS";
};

TEST_F(MtkWin32Install, InstallsRegistersRetriesAndRemoves) {
  // An older, read-only driver file is replaced.
  {
    std::ofstream old(target, std::ios::binary);
    old << "old driver";
  }
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
  {
    MtkDriver driver(realDriverServices(), realSystemServices(), {sys, vxd, false});
    ASSERT_TRUE(driver.isNT);
    const double start = clock->seconds();
    driver.PrepareDriver();
    const double took = clock->seconds() - start;

    EXPECT_EQ(readAll(target), sys);
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    EXPECT_EQ(readAll(std::string(temp) + "MTK.SYS"), sys);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\MTK", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(regDword(key, "Type"), 2u);
    EXPECT_EQ(regDword(key, "Start"), 3u);
    EXPECT_EQ(regDword(key, "ErrorControl"), 0u);
    EXPECT_EQ(regString(key, "ImagePath"), "System32\\Drivers\\mtk.sys");
    EXPECT_EQ(regString(key, "DisplayName"), "Media Technology Kernel Driver");
    RegCloseKey(key);

    // Wine runs no such driver: five attempts, four pauses, no drive.
    EXPECT_FALSE(driver.isOpen());
    EXPECT_NEAR(took, 4.0, 0.01);
    EXPECT_NE(driver.lastError, 0u);
    EXPECT_EQ(driver.DriveCount(), 0);
    std::printf("[wine] lastError after five open attempts: %u\n", unsigned(driver.lastError));

    // SetupAPI was loaded and found its five entry points: the CD-ROM stop
    // and start go through the real functions with their structures.
    const bool stopped = driver.StopCdromDevices();
    std::printf("[wine] CD-ROM devices listed by SetupAPI: %u, stop %s\n", unsigned(driver.cdromDeviceCount()),
                stopped ? "true" : "false");
    EXPECT_LE(driver.cdromDeviceCount(), 8u);
    if (driver.cdromDeviceCount() == 0) {
      EXPECT_TRUE(stopped);
    }
    EXPECT_EQ(driver.StartCdromDevices(), stopped);
  }
  EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);  // the destructor removed it
}

// What Wine answers for the registered driver service, and the device open.
TEST_F(MtkWin32Install, StartServiceAnswer) {
  {
    MtkDriver driver(realDriverServices(), realSystemServices(), {sys, vxd, false});
    driver.PrepareDriver();
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE service = OpenServiceA(manager, "MTK", SERVICE_ALL_ACCESS);
    ASSERT_NE(service, nullptr);
    const BOOL started = StartServiceA(service, 0, nullptr);
    const DWORD error = started ? 0 : GetLastError();
    SERVICE_STATUS status{};
    QueryServiceStatus(service, &status);
    std::printf("[wine] StartService of the type-2 service: %s, error %lu, state %lu\n", started ? "true" : "false",
                static_cast<unsigned long>(error), static_cast<unsigned long>(status.dwCurrentState));
    EXPECT_FALSE(started);
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    uint32_t openError = 0;
    EXPECT_EQ(openSystemDriverDevice("\\\\.\\MtkSys", {GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL},
                                     openError),
              nullptr);
    std::printf("[wine] CreateFileA(\\\\.\\MtkSys): error %u\n", unsigned(openError));
    EXPECT_NE(openError, 0u);
  }
  // A second object on the same system: the existing registration is replaced.
  MtkDriver again(realDriverServices(), realSystemServices(), {sys, vxd, false});
  again.PrepareDriver();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\MTK", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(regDword(key, "Type"), 2u);
  RegCloseKey(key);
}

// A placeholder build leaves the system alone.
TEST_F(MtkWin32Install, PlaceholderTouchesNothing) {
  ASSERT_TRUE(mtkDriverImages().placeholder);
  {
    MtkDriver driver(realDriverServices(), realSystemServices(), mtkDriverImages());
    driver.PrepareDriver();
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(driver.lastError, 2u);
  }
  EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(OpenServiceA(manager, "MTK", SERVICE_ALL_ACCESS), nullptr);
  CloseServiceHandle(manager);
}

}  // namespace
}  // namespace tarvo
