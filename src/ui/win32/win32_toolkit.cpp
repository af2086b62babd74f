#include "ui/win32/win32_toolkit.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "os/clock.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/text_layout.h"

namespace tarvo::ui {

namespace {

constexpr UINT kRunPosted = WM_APP + 1;
constexpr const wchar_t* kPostClass = L"TarvoWindowThread";

struct FormPeer {
  HWND hwnd = nullptr;
  HWND tooltip = nullptr;  // made when a control first gets a hint
};

struct ControlPeer {
  HWND hwnd = nullptr;
  Font font;
  bool fontSet = false;
  unsigned itemsVersion = ~0u;
  bool tipAdded = false;
  std::string tip;
};

FormPeer* peerOf(const Form& f) { return static_cast<FormPeer*>(f.peer); }
ControlPeer* peerOf(const Control& c) { return static_cast<ControlPeer*>(c.peer); }

// Line breaks of any kind become CR LF, as the system's text controls expect.
std::wstring displayText(const std::string& utf8) {
  std::string s;
  for (size_t i = 0; i < utf8.size(); ++i) {
    char c = utf8[i];
    if (c == '\r') {
      s += "\r\n";
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      s += "\r\n";
    } else {
      s += c;
    }
  }
  return widen(s);
}

LPCWSTR systemIcon(Icon icon) {
  switch (icon) {
    case Icon::Warning: return MAKEINTRESOURCEW(32515);      // IDI_WARNING
    case Icon::Error: return MAKEINTRESOURCEW(32513);        // IDI_ERROR
    case Icon::Information: return MAKEINTRESOURCEW(32516);  // IDI_INFORMATION
    case Icon::Question: return MAKEINTRESOURCEW(32514);     // IDI_QUESTION
    case Icon::Application: return MAKEINTRESOURCEW(32512);  // IDI_APPLICATION
    case Icon::None: break;
  }
  return nullptr;
}

// The bitmap resource of this name in the executable, loaded once and kept
// for the life of the process (a picture shows on several forms); null when
// the executable carries none.
HBITMAP pictureBitmap(const std::string& name) {
  static std::map<std::string, HBITMAP> loaded;
  auto it = loaded.find(name);
  if (it != loaded.end()) return it->second;
  std::wstring id(name.begin(), name.end());
  auto bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), id.c_str(), IMAGE_BITMAP, 0, 0, 0));
  loaded.emplace(name, bitmap);
  return bitmap;
}

struct DisableCtx {
  HWND self;
  std::vector<HWND> disabled;
};

BOOL CALLBACK disableOthers(HWND h, LPARAM lp) {
  auto* c = reinterpret_cast<DisableCtx*>(lp);
  if (h != c->self && IsWindowVisible(h) && IsWindowEnabled(h)) {
    EnableWindow(h, FALSE);
    c->disabled.push_back(h);
  }
  return TRUE;
}

struct FindCtx {
  std::wstring caption;
  HWND found = nullptr;
};

BOOL CALLBACK findOwnWindow(HWND h, LPARAM lp) {
  auto* c = reinterpret_cast<FindCtx*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(h)) return TRUE;
  wchar_t text[512];
  int n = GetWindowTextW(h, text, 512);
  if (std::wstring(text, size_t(n)) == c->caption) {
    c->found = h;
    return FALSE;
  }
  return TRUE;
}

// The pointer that shows over `over` (the form's window, one of its controls
// or a part of one, as a drop-down list's box): the control's own, else the
// form's.
Cursor cursorOver(const Form& f, HWND form, HWND over) {
  while (over && over != form && GetParent(over) != form) over = GetParent(over);
  if (over && over != form)
    for (const auto& c : f.controls())
      if (const auto* p = peerOf(*c); p && p->hwnd == over && c->cursor() != Cursor::Normal) return c->cursor();
  return f.cursor();
}

// The system's pointers (winuser.h IDC_WAIT and IDC_ARROW, whose macros
// give the A call's type here).
constexpr WORD kIdcWait = 32514;
constexpr WORD kIdcArrow = 32512;

HCURSOR systemCursor(Cursor c) {
  return LoadCursorW(nullptr, MAKEINTRESOURCEW(c == Cursor::HourGlass ? kIdcWait : kIdcArrow));
}

}  // namespace

// A changed pointer shows at once when the mouse is over the form: the
// window under it is asked again as on a mouse move (the system asks only
// when the mouse moves).
void Win32Toolkit::cursorChanged(Form& f) {
  HWND form = handleOf(f);
  POINT p;
  if (!form || !IsWindowVisible(form) || !GetCursorPos(&p)) return;
  HWND over = WindowFromPoint(p);
  if (over == form || IsChild(form, over))
    SendMessageW(over, WM_SETCURSOR, WPARAM(over), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

Win32Toolkit::Win32Toolkit() : threadId_(GetCurrentThreadId()) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  faceBrush_ = GetSysColorBrush(COLOR_BTNFACE);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = postProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kPostClass;
  RegisterClassExW(&wc);
  postWindow_ = CreateWindowExW(0, kPostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(postWindow_, GWLP_USERDATA, LONG_PTR(this));
  previousPump_ = threadMessagePump();
  setThreadMessagePump(&pump_);
  setToolkit(this);
}

Win32Toolkit::~Win32Toolkit() {
  if (threadMessagePump() == &pump_) setThreadMessagePump(previousPump_);
  if (postWindow_) DestroyWindow(postWindow_);
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HWND Win32Toolkit::handleOf(const Form& form) {
  FormPeer* p = peerOf(form);
  return p ? p->hwnd : nullptr;
}

HWND Win32Toolkit::handleOf(const Control& control) {
  ControlPeer* p = peerOf(control);
  return p ? p->hwnd : nullptr;
}

HFONT Win32Toolkit::fontHandle(const Font& f) {
  std::string key = f.name + "|" + std::to_string(f.height) + "|" + char('0' + f.bold) +
                    char('0' + f.italic) + char('0' + f.underline) + "|" + std::to_string(f.charset);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HFONT h = CreateFontW(f.height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, FALSE,
                        DWORD(f.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, widen(f.name).c_str());
  fonts_[key] = h;
  return h;
}

void Win32Toolkit::registerFormClass(const std::wstring& name) {
  if (classes_.count(name)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = formProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = name.c_str();
  RegisterClassExW(&wc);
  classes_[name] = true;
}

static void formStyles(const Form& f, DWORD& style, DWORD& ex) {
  unsigned icons = f.borderIcons();
  style = 0;  // no WS_CLIPCHILDREN: frames and group boxes do not paint their inside, the form does
  ex = 0;
  switch (f.borderStyle()) {
    case BorderStyle::Sizeable: style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME; break;
    case BorderStyle::Single: style |= WS_OVERLAPPED | WS_CAPTION | WS_BORDER; break;
    case BorderStyle::Dialog:
      style |= WS_POPUP | WS_CAPTION | WS_DLGFRAME;
      ex |= WS_EX_DLGMODALFRAME;
      icons &= biSystemMenu;  // a dialog frame has no minimise or maximise box
      break;
    case BorderStyle::None: style |= WS_POPUP; icons = 0; break;
  }
  if (icons & biSystemMenu) style |= WS_SYSMENU;
  if ((icons & biSystemMenu) && (icons & biMinimize)) style |= WS_MINIMIZEBOX;
  if ((icons & biSystemMenu) && (icons & biMaximize)) style |= WS_MAXIMIZEBOX;
  if (f.stayOnTop()) ex |= WS_EX_TOPMOST;
  if (!f.owner()) ex |= WS_EX_APPWINDOW;
}

void Win32Toolkit::formCreated(Form& f) {
  std::wstring cls = widen(f.className());
  registerFormClass(cls);
  DWORD style, ex;
  formStyles(f, style, ex);
  HWND owner = f.owner() ? handleOf(*f.owner()) : nullptr;
  auto* peer = new FormPeer;
  f.peer = peer;
  peer->hwnd = CreateWindowExW(ex, cls.c_str(), widen(f.caption()).c_str(), style, CW_USEDEFAULT,
                               CW_USEDEFAULT, 300, 200, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(peer->hwnd, GWLP_USERDATA, LONG_PTR(&f));
  applyFormStyle(f);
}

void Win32Toolkit::formDestroyed(Form& f) {
  FormPeer* p = peerOf(f);
  if (!p) return;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (&it->second->form() == &f) {
      KillTimer(p->hwnd, it->first);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& c : f.controls()) {
    delete peerOf(*c);
    c->peer = nullptr;
  }
  SetWindowLongPtrW(p->hwnd, GWLP_USERDATA, 0);
  if (p->tooltip) DestroyWindow(p->tooltip);
  DestroyWindow(p->hwnd);
  delete p;
  f.peer = nullptr;
}

void Win32Toolkit::applyFormStyle(Form& f) {
  HWND h = handleOf(f);
  if (!h) return;
  DWORD style, ex;
  formStyles(f, style, ex);
  DWORD keep = GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE;
  SetWindowLongW(h, GWL_STYLE, LONG(style | keep));
  SetWindowLongW(h, GWL_EXSTYLE, LONG(ex));
  RECT r{0, 0, f.clientWidth(), f.clientHeight()};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  SetWindowPos(h, f.stayOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, r.right - r.left,
               r.bottom - r.top, SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetWindowTextW(h, widen(f.caption()).c_str());
}

void Win32Toolkit::formChanged(Form& f) { applyFormStyle(f); }

namespace {
// The static-control style of a label: its alignment, and left-aligned text
// either wrapping at the label's width or kept on one line.
DWORD labelStyle(const Label& l) {
  return l.alignment() == Alignment::Center  ? SS_CENTER
         : l.alignment() == Alignment::Right ? SS_RIGHT
         : l.wordWrap()                      ? SS_LEFT
                                             : SS_LEFTNOWORDWRAP;
}
}  // namespace

void Win32Toolkit::createControl(Control& c) {
  HWND parent = handleOf(c.form());
  if (!parent) return;
  const wchar_t* cls = L"STATIC";
  DWORD style = WS_CHILD;
  DWORD ex = 0;
  bool container = false;
  switch (c.kind()) {
    case ControlKind::Label:
      style |= labelStyle(static_cast<Label&>(c));
      break;
    case ControlKind::ComboBox:
      cls = L"COMBOBOX";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | CBS_OWNERDRAWFIXED * 0;
      break;
    case ControlKind::Button:
      cls = L"BUTTON";
      style |= WS_TABSTOP | (static_cast<Button&>(c).isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    case ControlKind::ProgressBar:
      cls = PROGRESS_CLASSW;
      style |= static_cast<ProgressBar&>(c).smooth ? PBS_SMOOTH : 0;
      break;
    case ControlKind::Memo:
      cls = L"EDIT";
      style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | (static_cast<Memo&>(c).readOnly ? ES_READONLY : 0);
      ex |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Image:
      // A picture of the program's own is a bitmap; otherwise a stock icon.
      style |= static_cast<Image&>(c).picture().empty() ? (SS_ICON | SS_REALSIZEIMAGE) : SS_BITMAP;
      break;
    case ControlKind::Panel:
      style |= SS_LEFT;
      ex |= WS_EX_STATICEDGE;
      container = true;
      break;
    case ControlKind::GroupBox:
      cls = L"BUTTON";
      style |= BS_GROUPBOX;
      container = true;
      break;
    case ControlKind::Bevel:
      style |= SS_ETCHEDFRAME;
      container = true;
      break;
  }
  // A container never paints over the controls it holds (above it in the
  // order): repainted alone (shown again) it would cover them until they
  // repaint.
  if (container) style |= WS_CLIPSIBLINGS;
  auto* peer = new ControlPeer;
  c.peer = peer;
  peer->hwnd = CreateWindowExW(ex, cls, L"", style, c.formLeft(), c.formTop(), c.width(), c.height(),
                               parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(peer->hwnd, GWLP_USERDATA, LONG_PTR(&c));
  // Frames and boxes stay behind the controls drawn over them: a child window
  // is made at the bottom of its siblings' order, under a container made
  // before it, so the container goes to the bottom again.
  HWND behind = container ? peer->hwnd : c.parent() && c.parent()->peer ? handleOf(*c.parent()) : nullptr;
  if (behind) SetWindowPos(behind, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Toolkit::applyHint(Control& c) {
  FormPeer* fp = peerOf(c.form());
  ControlPeer* p = peerOf(c);
  if (!fp || !p) return;
  if (!fp->tooltip) {
    fp->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, fp->hwnd,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  std::wstring text = widen(c.hint());
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = fp->hwnd;
  ti.uId = reinterpret_cast<UINT_PTR>(p->hwnd);
  ti.lpszText = text.data();
  if (!p->tipAdded) {
    p->tipAdded = SendMessageW(fp->tooltip, TTM_ADDTOOLW, 0, LPARAM(&ti)) != 0;
  } else {
    SendMessageW(fp->tooltip, TTM_UPDATETIPTEXTW, 0, LPARAM(&ti));
  }
  p->tip = c.hint();
}

void Win32Toolkit::controlChanged(Control& c) {
  if (!c.peer) createControl(c);
  ControlPeer* p = peerOf(c);
  if (!p || !p->hwnd) return;
  HWND h = p->hwnd;
  Font font = c.font();
  if (!p->fontSet || !(p->font == font)) {
    SendMessageW(h, WM_SETFONT, WPARAM(fontHandle(font)), TRUE);
    p->font = font;
    p->fontSet = true;
  }
  int height = c.height();
  switch (c.kind()) {
    case ControlKind::ComboBox: {
      auto& cb = static_cast<ComboBox&>(c);
      if (p->itemsVersion != cb.itemsVersion()) {
        SendMessageW(h, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : cb.items())
          SendMessageW(h, CB_ADDSTRING, 0, LPARAM(widen(item).c_str()));
        p->itemsVersion = cb.itemsVersion();
      }
      SendMessageW(h, CB_SETITEMHEIGHT, 0, cb.itemHeight());
      if (SendMessageW(h, CB_GETCURSEL, 0, 0) != cb.itemIndex())
        SendMessageW(h, CB_SETCURSEL, WPARAM(cb.itemIndex()), 0);
      // The window's height includes the dropped-down list.
      height = c.height() + cb.itemHeight() * 8;
      break;
    }
    case ControlKind::ProgressBar: {
      auto& pb = static_cast<ProgressBar&>(c);
      SendMessageW(h, PBM_SETRANGE32, WPARAM(pb.min()), LPARAM(pb.max()));
      SendMessageW(h, PBM_SETSTEP, WPARAM(pb.step()), 0);
      SendMessageW(h, PBM_SETPOS, WPARAM(pb.position()), 0);
      break;
    }
    case ControlKind::Image: {
      const std::string& picture = static_cast<Image&>(c).picture();
      if (!picture.empty()) {
        // The control may have been made before it was given its picture
        // (as an icon static): it becomes a bitmap static first.
        const LONG style = GetWindowLongW(h, GWL_STYLE);
        const LONG want = (style & ~LONG(SS_TYPEMASK | SS_REALSIZEIMAGE)) | SS_BITMAP;
        if (want != style) SetWindowLongW(h, GWL_STYLE, want);
        SendMessageW(h, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(pictureBitmap(picture)));
        break;
      }
      LPCWSTR id = systemIcon(static_cast<Image&>(c).icon());
      SendMessageW(h, STM_SETICON, WPARAM(id ? LoadIconW(nullptr, id) : nullptr), 0);
      break;
    }
    case ControlKind::Button: {
      auto& b = static_cast<Button&>(c);
      LONG style = GetWindowLongW(h, GWL_STYLE);
      LONG want = (style & ~LONG(0xF)) | (b.isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      if (want != style) SendMessageW(h, BM_SETSTYLE, WPARAM(want & 0xFFFF), TRUE);
      SetWindowTextW(h, displayText(c.text()).c_str());
      break;
    }
    case ControlKind::Bevel: break;
    case ControlKind::Label: {
      // Alignment and word wrap may change after the window exists.
      const LONG style = GetWindowLongW(h, GWL_STYLE);
      const LONG want = (style & ~LONG(SS_TYPEMASK)) | LONG(labelStyle(static_cast<Label&>(c)));
      if (want != style) SetWindowLongW(h, GWL_STYLE, want);
      [[fallthrough]];
    }
    default: {
      std::wstring t = displayText(c.text());
      wchar_t current[1024];
      int n = GetWindowTextW(h, current, 1024);
      if (t.size() >= 1023 || t != std::wstring(current, size_t(n))) SetWindowTextW(h, t.c_str());
    }
  }
  if (c.hint() != p->tip) applyHint(c);
  RECT old;
  GetWindowRect(h, &old);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&old), 2);
  bool moved = old.left != c.formLeft() || old.top != c.formTop();
  bool wasShown = IsWindowVisible(h) != FALSE;
  SetWindowPos(h, nullptr, c.formLeft(), c.formTop(), c.width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
  EnableWindow(h, c.enabled());
  ShowWindow(h, c.showing() ? SW_SHOWNA : SW_HIDE);
  InvalidateRect(h, nullptr, TRUE);
  // The controls inside a container follow it when it moves or shows/hides.
  if ((c.kind() == ControlKind::Panel || c.kind() == ControlKind::GroupBox) &&
      (moved || wasShown != c.showing()))
    for (auto& child : c.form().controls())
      if (child->parent() == &c && child->peer) controlChanged(*child);
}

void Win32Toolkit::timerChanged(Timer& t) {
  HWND h = handleOf(t.form());
  UINT_PTR id = reinterpret_cast<UINT_PTR>(t.peer);
  if (id) {
    KillTimer(h, id);
    timers_.erase(id);
    t.peer = nullptr;
  }
  if (t.active() && h) {
    id = nextTimerId_++;
    SetTimer(h, id, UINT(t.interval()), nullptr);
    timers_[id] = &t;
    t.peer = reinterpret_cast<void*>(id);
  }
}

void Win32Toolkit::showForm(Form& f) {
  HWND h = handleOf(f);
  if (!h) return;
  applyFormStyle(f);
  RECT r;
  GetWindowRect(h, &r);
  int w = r.right - r.left, ht = r.bottom - r.top;
  int x = f.left(), y = f.top();
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (f.position() == FormPosition::OwnerCenter && f.owner() && handleOf(*f.owner()) &&
      IsWindowVisible(handleOf(*f.owner())))
    GetWindowRect(handleOf(*f.owner()), &area);
  if (f.position() != FormPosition::Designed) {
    x = area.left + (area.right - area.left - w) / 2;
    y = area.top + (area.bottom - area.top - ht) / 2;
  }
  SetWindowPos(h, f.stayOnTop() ? HWND_TOPMOST : HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
  ShowWindow(h, SW_SHOW);
  SetForegroundWindow(h);
  UpdateWindow(h);
}

void Win32Toolkit::hideForm(Form& f) {
  if (HWND h = handleOf(f)) ShowWindow(h, SW_HIDE);
}

void Win32Toolkit::runModal(Form& f) {
  HWND self = handleOf(f);
  // The other windows of this thread take no input while the form is modal.
  DisableCtx ctx{self, {}};
  EnumThreadWindows(GetCurrentThreadId(), disableOthers, LPARAM(&ctx));
  SetActiveWindow(self);
  while (f.modalResult() == mrNone && !application().terminated()) {
    processPending();
    if (f.modalResult() != mrNone || application().terminated()) break;
    waitForMessage(Clock::kForever);
  }
  for (HWND h : ctx.disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  if (f.owner() && handleOf(*f.owner())) SetActiveWindow(handleOf(*f.owner()));
}

void Win32Toolkit::systemMenuItemRemoved(Form& f, int position) {
  if (HWND h = handleOf(f)) {
    RemoveMenu(GetSystemMenu(h, FALSE), UINT(position), MF_BYPOSITION);
    DrawMenuBar(h);
  }
}

Size Win32Toolkit::measureText(const Font& font, std::string_view text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, fontHandle(font));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  Size s;
  std::vector<std::string> lines = splitLines(text);
  for (const std::string& line : lines) {
    std::wstring w = widen(line);
    SIZE sz{0, 0};
    if (!w.empty()) GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &sz);
    s.width = std::max<int>(s.width, sz.cx);
  }
  s.height = int(lines.size()) * tm.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return s;
}

int Win32Toolkit::messageBox(const std::string& text, const std::string& caption, unsigned flags,
                             Form* owner) {
  HWND h = owner ? handleOf(*owner) : nullptr;
  return MessageBoxW(h, widen(text).c_str(), widen(caption).c_str(), flags);
}

bool Win32Toolkit::closeWindowWithCaption(const std::string& caption) {
  FindCtx ctx{widen(caption), nullptr};
  // Top-level windows, top of the window order first; only this process's.
  EnumWindows(findOwnWindow, LPARAM(&ctx));
  if (!ctx.found) return false;
  SendMessageW(ctx.found, WM_CLOSE, 0, 0);
  return true;
}

void Win32Toolkit::post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
  }
  PostMessageW(postWindow_, kRunPosted, 0, 0);
}

void Win32Toolkit::runPosted() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (queue_.empty()) return;
      fn = std::move(queue_.front());
      queue_.pop_front();
    }
    fn();
  }
}

bool Win32Toolkit::handleKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN)) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  if (!root || GetWindowLongPtrW(root, GWLP_WNDPROC) != LONG_PTR(formProc)) return false;
  auto* f = reinterpret_cast<Form*>(GetWindowLongPtrW(root, GWLP_USERDATA));
  if (!f) return false;
  if (msg.wParam == VK_ESCAPE) return f->pressEscape();
  // Enter on a focused button presses that button, elsewhere the default one.
  wchar_t cls[16];
  GetClassNameW(msg.hwnd, cls, 16);
  if (lstrcmpiW(cls, L"BUTTON") == 0) return false;
  return f->pressEnter();
}

void Win32Toolkit::processPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      application().terminate();
      return;
    }
    if (handleKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  runPosted();
}

void Win32Toolkit::waitForMessage(int64_t deadline) {
  DWORD timeout = INFINITE;
  if (deadline != Clock::kForever) {
    Clock& c = processClock();
    int64_t left = deadline - c.now();
    if (left <= 0) return;
    timeout = DWORD((left * 1000 + c.frequency() - 1) / c.frequency());
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32Toolkit::wakeLoop() { PostMessageW(postWindow_, WM_NULL, 0, 0); }

LRESULT CALLBACK Win32Toolkit::postProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kRunPosted) {
    auto* tk = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (tk) tk->runPosted();
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

LRESULT CALLBACK Win32Toolkit::formProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* f = reinterpret_cast<Form*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!f) return DefWindowProcW(h, m, w, l);
  switch (m) {
    case WM_COMMAND: {
      auto* c = reinterpret_cast<Control*>(GetWindowLongPtrW(HWND(l), GWLP_USERDATA));
      if (!l || !c) break;
      if (c->kind() == ControlKind::Button && HIWORD(w) == BN_CLICKED) {
        static_cast<Button*>(c)->click();
        return 0;
      }
      if (c->kind() == ControlKind::ComboBox && HIWORD(w) == CBN_SELCHANGE) {
        int index = int(SendMessageW(HWND(l), CB_GETCURSEL, 0, 0));
        static_cast<ComboBox*>(c)->userSelect(index);
        return 0;
      }
      break;
    }
    case WM_TIMER: {
      auto* tk = static_cast<Win32Toolkit*>(&f->toolkit());
      auto it = tk->timers_.find(w);
      if (it != tk->timers_.end() && it->second->onTimer) {
        Timer* t = it->second;
        t->onTimer();
      }
      return 0;
    }
    case WM_CLOSE:
      f->close();
      return 0;
    case WM_SETCURSOR: {
      // Children pass this to their form first (DefWindowProc), so the form
      // decides for its controls too; the frame keeps the system's pointers.
      const Cursor c = cursorOver(*f, h, HWND(w));
      if (c == Cursor::Normal || LOWORD(l) != HTCLIENT) break;
      SetCursor(systemCursor(c));
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto* c = reinterpret_cast<Control*>(GetWindowLongPtrW(HWND(l), GWLP_USERDATA));
      HDC dc = HDC(w);
      SetBkMode(dc, TRANSPARENT);
      if (c && c->color() != kDefaultColor)
        SetTextColor(dc, isSystemColor(c->color()) ? GetSysColor(int(c->color() & 0xFF)) : COLORREF(c->color()));
      return LRESULT(GetSysColorBrush(COLOR_BTNFACE));
    }
    default: break;
  }
  return DefWindowProcW(h, m, w, l);
}

}  // namespace tarvo::ui
