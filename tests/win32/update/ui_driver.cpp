// Drives another program's windows from outside, as a user at the screen
// would, for the update runs of the demo program under Wine:
//   ui_driver wait CLASS [SECONDS]        a visible window of CLASS appears
//   ui_driver gone CLASS [SECONDS]        no visible window of CLASS is left
//   ui_driver press CLASS N [SECONDS]     presses push button N (0 = first in
//                                         reading order: top to bottom, then
//                                         left to right) of that window once
//                                         the window and the button are enabled
//   ui_driver enabled CLASS N [SECONDS]   the same wait, without the press
//   ui_driver progress CLASS N [SECONDS]  its progress bar reaches position N
//   ui_driver position CLASS N [SECONDS]  its progress bar stands at position N
//   ui_driver texts CLASS [SECONDS]       prints the window's caption and the
//                                         texts of its controls, one a line, in
//                                         UTF-8 (a progress bar as "progress=P/M");
//                                         with SECONDS, first waits that long for
//                                         the window and reads it the moment it
//                                         shows (for dialogs that close themselves)
//   ui_driver sizes CLASS                 the same, each text after its
//                                         control's client size ("WxH ")
// Window classes are the form kinds of the program ("TTarvoMain", "TReboot")
// or "#32770" for a system message box. Every wait is bounded (60 s unless
// given: a loaded machine starts a program slowly, and a wait that is met ends
// at once); exit code 0 when done, 1 when the wait ran out, 2 on bad usage.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring widen(const char* s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::wstring w(size_t(n > 0 ? n - 1 : 0), L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
  return w;
}

std::string utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring classOf(HWND h) {
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  return cls;
}

std::wstring textOf(HWND h) {
  wchar_t buf[1024] = {};
  // WM_GETTEXT with a time limit: a hung program must not hang the driver.
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, 1024, LPARAM(buf), SMTO_ABORTIFHUNG, 2000, &got);
  return buf;
}

struct Search {
  std::wstring cls;
  HWND found = nullptr;
};

BOOL CALLBACK matchVisible(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  if (IsWindowVisible(h) && lstrcmpiW(classOf(h).c_str(), s->cls.c_str()) == 0) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

// The first visible top-level window of the class.
HWND findVisible(const std::wstring& cls) {
  Search s{cls};
  EnumWindows(matchVisible, LPARAM(&s));
  return s.found;
}

BOOL CALLBACK collect(HWND h, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
  return TRUE;
}

std::vector<HWND> children(HWND parent) {
  std::vector<HWND> v;
  EnumChildWindows(parent, collect, LPARAM(&v));
  return v;
}

// Visible push buttons in reading order.
std::vector<HWND> pushButtons(HWND parent) {
  std::vector<HWND> v;
  for (HWND h : children(parent)) {
    if (!IsWindowVisible(h) || lstrcmpiW(classOf(h).c_str(), L"Button") != 0) continue;
    const LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) v.push_back(h);
  }
  auto place = [](HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return std::pair<LONG, LONG>(r.top, r.left);
  };
  std::stable_sort(v.begin(), v.end(), [&](HWND a, HWND b) { return place(a) < place(b); });
  return v;
}

HWND progressBar(HWND parent) {
  for (HWND h : children(parent))
    if (lstrcmpiW(classOf(h).c_str(), PROGRESS_CLASSW) == 0) return h;
  return nullptr;
}

// Polls `done` every 50 ms until it holds or `seconds` have passed.
template <class F>
bool waitFor(double seconds, F done) {
  const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds * 1000);
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(50);
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: ui_driver wait|gone CLASS [SECONDS] | press|enabled CLASS N [SECONDS] |\n"
               "       progress|position CLASS N [SECONDS] | texts|sizes CLASS [SECONDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string verb = argv[1];
  const std::wstring cls = widen(argv[2]);
  auto seconds = [&](int at) { return argc > at ? std::atof(argv[at]) : 60.0; };

  if (verb == "wait") {
    if (waitFor(seconds(3), [&] { return findVisible(cls) != nullptr; })) return 0;
    std::fprintf(stderr, "ui_driver: no window %s\n", argv[2]);
    return 1;
  }
  if (verb == "gone") {
    if (waitFor(seconds(3), [&] { return findVisible(cls) == nullptr; })) return 0;
    std::fprintf(stderr, "ui_driver: window %s still shown\n", argv[2]);
    return 1;
  }
  if ((verb == "press" || verb == "enabled") && argc >= 4) {
    const size_t n = size_t(std::atoi(argv[3]));
    HWND window = nullptr, button = nullptr;
    const bool ok = waitFor(seconds(4), [&] {
      HWND w = findVisible(cls);
      if (!w || !IsWindowEnabled(w)) return false;
      auto buttons = pushButtons(w);
      if (buttons.size() <= n || !IsWindowEnabled(buttons[n])) return false;
      window = w;
      button = buttons[n];
      return true;
    });
    if (!ok) {
      std::fprintf(stderr, "ui_driver: no enabled button %u in %s\n", unsigned(n), argv[2]);
      return 1;
    }
    if (verb == "enabled") return 0;
    std::printf("pressed %s\n", utf8(textOf(button)).c_str());
    std::fflush(stdout);
    // The click as the button reports it to its window. BM_CLICK goes through
    // the button's mouse handling, which drops the click when the window is
    // not yet active (a program that has just shown its window on a loaded
    // machine), and nothing would say so.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), LPARAM(button));
    return 0;
  }
  if ((verb == "progress" || verb == "position") && argc >= 4) {
    const int want = std::atoi(argv[3]);
    int pos = -1;
    const bool ok = waitFor(seconds(4), [&] {
      HWND w = findVisible(cls);
      HWND bar = w ? progressBar(w) : nullptr;
      if (!bar) return false;
      DWORD_PTR got = 0;
      if (!SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 2000, &got)) return false;
      pos = int(got);
      return verb == "position" ? pos == want : pos >= want;
    });
    if (ok) return 0;
    std::fprintf(stderr, "ui_driver: progress of %s at %d, not %d\n", argv[2], pos, want);
    return 1;
  }
  if (verb == "texts" || verb == "sizes") {
    HWND w = findVisible(cls);
    if (!w && argc > 3) waitFor(seconds(3), [&] { return (w = findVisible(cls)) != nullptr; });
    if (!w) {
      std::fprintf(stderr, "ui_driver: no window %s\n", argv[2]);
      return 1;
    }
    std::printf("caption=%s\n", utf8(textOf(w)).c_str());
    for (HWND h : children(w)) {
      if (!IsWindowVisible(h)) continue;
      if (lstrcmpiW(classOf(h).c_str(), PROGRESS_CLASSW) == 0) {
        DWORD_PTR pos = 0, max = 0;
        SendMessageTimeoutW(h, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 2000, &pos);
        SendMessageTimeoutW(h, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, 2000, &max);
        std::printf("progress=%d/%d\n", int(pos), int(max));
        continue;
      }
      std::wstring t = textOf(h);
      if (t.empty()) continue;
      if (verb == "sizes") {
        RECT r{};
        GetClientRect(h, &r);
        std::printf("%ldx%ld ", long(r.right), long(r.bottom));
      }
      // One control a line: line breaks inside a text become " | ".
      std::string s = utf8(t), line;
      for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') continue;
        if (s[i] == '\n') line += " | ";
        else line += s[i];
      }
      std::printf("%s\n", line.c_str());
    }
    return 0;
  }
  return usage();
}
