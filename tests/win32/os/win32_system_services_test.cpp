// The Windows side of the system services against the system it runs on
// (Wine here: NT platform, not WOW64, an administrator, on AC power). The
// restart itself is never requested: it would end every process of the prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "os/os_info.h"
#include "os/system_services.h"
#include "os/win32/wide_text.h"

namespace tarvo {
namespace {

TEST(Win32SystemServices, VersionQueryReportsTheNtPlatform) {
  VersionInfo version;
  ASSERT_TRUE(realSystemServices().queryVersion(version));
  EXPECT_EQ(version.platformId, kPlatformNT);
  EXPECT_GE(version.majorVersion, 5u);
  EXPECT_TRUE(OSInfo(realSystemServices()).isNT());
}

TEST(Win32SystemServices, NotWow64) {
  EXPECT_FALSE(realSystemServices().queryIsWow64());
  EXPECT_FALSE(OSInfo(realSystemServices()).isWow64());
}

TEST(Win32SystemServices, TheUserIsAnAdministrator) {
  EXPECT_EQ(realSystemServices().queryAdministrators(), AdminQuery::Member);
  EXPECT_TRUE(isAdministrator(realSystemServices()));
}

TEST(Win32SystemServices, TheShutdownPrivilegeCanBeEnabled) {
  // Enables the privilege in this test's own token; no restart is requested.
  EXPECT_EQ(realSystemServices().enableShutdownPrivilege(), PrivilegeResult::Enabled);
}

TEST(Win32SystemServices, PowerStatusIsOnAcLine) {
  const PowerStatus s = realSystemServices().queryPowerStatus();
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.acLineStatus, kAcOnline);
}

TEST(WideText, ConvertsUtf8) {
  EXPECT_EQ(widenUtf8(""), L"");
  EXPECT_EQ(widenUtf8("Error FS 002"), L"Error FS 002");
  EXPECT_EQ(widenUtf8("LoadLibrary:\nWNASPI32.DLL"), L"LoadLibrary:\nWNASPI32.DLL");
  // Two-, three- and four-byte sequences (the last a surrogate pair).
  EXPECT_EQ(widenUtf8("\xc3\xa4\xe9\x9b\xbb\xf0\x9f\x92\xbf"), std::wstring(L"\u00e4\u96fb\xd83d\xdcbf"));
  // A text with an embedded NUL keeps its length.
  EXPECT_EQ(widenUtf8(std::string_view("a\0b", 3)), std::wstring(L"a\0b", 3));
  // Malformed input is replaced, never read past.
  EXPECT_EQ(widenUtf8("a\xff" "b"), L"a\ufffdb");
  EXPECT_EQ(widenUtf8("\xe9\x9b"), L"\ufffd");
}

// The message box is closed from a timer of the thread that shows it, as the
// program's self-closing boxes are: FindWindow by caption, then WM_CLOSE.
struct BoxWatch {
  std::wstring caption;
  std::wstring textSeen;
  bool foundByCaption = false;
  int ticks = 0;
};
BoxWatch* g_watch = nullptr;

BOOL CALLBACK closeThreadDialog(HWND window, LPARAM) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

void CALLBACK closeBoxTimer(HWND, UINT, UINT_PTR id, DWORD) {
  BoxWatch& watch = *g_watch;
  ++watch.ticks;
  if (HWND box = FindWindowW(L"#32770", watch.caption.c_str())) {
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    watch.textSeen = text;
    watch.foundByCaption = true;
    KillTimer(nullptr, id);
    SendMessageW(box, WM_CLOSE, 0, 0);
  } else if (watch.ticks > 100) {
    // Not found by its caption within 5 s: close whatever this thread shows so
    // the test fails instead of hanging.
    KillTimer(nullptr, id);
    EnumThreadWindows(GetCurrentThreadId(), closeThreadDialog, 0);
  }
}

struct BoxCase {
  const char* name;
  uint32_t flags;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class Win32MessageBox : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "no DISPLAY: message boxes need an X display (run under xvfb-run -a)";
  }
};

TEST_P(Win32MessageBox, ShowsUtf8TextsAndClosingItAnswersCancel) {
  // Caption and text with characters outside every 8-bit code page.
  const std::string caption = "Tarvo \xc3\xa4\xe9\x9b\xbb test";
  const std::string text = "Line one\nLine two \xe2\x9c\x93";
  BoxWatch watch;
  watch.caption = L"Tarvo \u00e4\u96fb test";
  g_watch = &watch;
  ASSERT_NE(SetTimer(nullptr, 0, 50, closeBoxTimer), 0u);
  const int answer = realSystemServices().messageBox(text, caption, GetParam().flags);
  g_watch = nullptr;
  EXPECT_TRUE(watch.foundByCaption) << "the caption reached the window as UTF-16";
  EXPECT_EQ(watch.textSeen, L"Line one\nLine two \u2713");
  EXPECT_EQ(answer, mb::kIdCancel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Win32MessageBox,
    ::testing::Values(BoxCase{"ErrorNoOwner", mb::kOk | mb::kIconError},
                      BoxCase{"InformationTopmost", mb::kOk | mb::kIconInformation | mb::kTopmost},
                      BoxCase{"WarningOkCancel", mb::kOkCancel | mb::kIconWarning},
                      BoxCase{"QuestionYesNo", mb::kYesNo | mb::kIconQuestion}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tarvo
