// The device manager helper on SetupAPI and cfgmgr32, loaded at run time.
#include <gtest/gtest.h>

#include <array>

#include "ports/win32/dev_mgr.h"

namespace tarvo {
namespace {

TEST(Win32DevMgr, FindsEveryRequiredEntryAndAnswersOnTheSystem) {
  TDevMgr manager;
  ASSERT_TRUE(manager.complete());
  std::array<DeviceEntry, kDeviceEntries> entries;
  const int ide = manager.EnumerateClassDevices(kIdeControllerClass, entries);
  EXPECT_GE(ide, 0);
  EXPECT_LE(ide, kDeviceEntries);
  for (int i = 0; i < ide; ++i) EXPECT_FALSE(entries[size_t(i)].instanceId.empty());
  IoRangeList list;
  list.count = 3;
  EXPECT_FALSE(manager.GetIoRanges("PCI\\VEN_0000&DEV_0000\\NO_SUCH_DEVICE", list));
  EXPECT_EQ(list.count, 0u);
  // An identifier that matches no member removes nothing.
  EXPECT_FALSE(manager.RemoveDevice("IDE\\CDROMNO_SUCH_DRIVE\\0"));
}

TEST(Win32DevMgr, AMissingRequiredEntryTurnsEveryOperationIntoANoOp) {
  // The configuration manager's entries looked up where there are none.
  TDevMgr manager("Setupapi.dll", "kernel32.dll");
  EXPECT_FALSE(manager.complete());
  std::array<DeviceEntry, kDeviceEntries> entries;
  EXPECT_EQ(manager.EnumerateClassDevices(kIdeControllerClass, entries), 0);
  IoRangeList list;
  EXPECT_FALSE(manager.GetIoRanges("PCI\\VEN_8086&DEV_7010", list));
  EXPECT_FALSE(manager.RemoveCdromDevices());
  EXPECT_FALSE(manager.RemoveDevice("x"));
  EXPECT_FALSE(manager.ReenumerateDevice("x"));
  EXPECT_FALSE(manager.ReenumerateControllers());
}

}  // namespace
}  // namespace tarvo
