// The toolkit on real windows (run under Wine with a display, e.g. Xvfb).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/message_dialog.h"
#include "ui/win32/win32_toolkit.h"
#include "ui/worker_thread.h"

namespace tarvo::ui {
namespace {

std::wstring className(HWND h) {
  wchar_t buf[256];
  int n = GetClassNameW(h, buf, 256);
  return std::wstring(buf, size_t(n));
}

std::wstring windowText(HWND h) {
  wchar_t buf[1024];
  int n = GetWindowTextW(h, buf, 1024);
  return std::wstring(buf, size_t(n));
}

class Win32UiTest : public ::testing::Test {
 protected:
  void SetUp() override { application().reset(); }
  void TearDown() override { application().reset(); }
  Win32Toolkit tk;
};

TEST_F(Win32UiTest, FormWithEachControlKindShows) {
  Form form("TSampleForm");
  form.setCaption("サンプル 範例");
  form.setBorderStyle(BorderStyle::Single);
  form.setBorderIcons(biSystemMenu);
  form.setClientSize(420, 260);
  Label& label = form.add<Label>("Label1");
  label.setText("ファームウェアをアップデートします。");
  label.setFontName("MS Gothic");
  label.setFontCharset(kShiftJisCharset);
  label.setBounds(8, 8, 0, 0);
  ComboBox& cbo = form.add<ComboBox>("cboDrives");
  cbo.setBounds(8, 30, 250, 24);
  cbo.setItems({"E: one", "F: 光碟機"});
  cbo.setItemIndex(1);
  int changes = 0;
  cbo.onChange = [&] { ++changes; };
  Button& button = form.add<Button>("cmdUpdate");
  button.setBounds(270, 30, 100, 25);
  button.setText("&Update");
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  Button& ok = form.add<Button>("cmdOK");
  ok.setKind(ButtonKind::OK);
  ok.setBounds(270, 60, 100, 25);
  ok.setEnabled(false);
  ProgressBar& bar = form.add<ProgressBar>("pbar");
  bar.setBounds(8, 100, 300, 13);
  bar.setRange(0, 360);
  bar.setPosition(180);
  Memo& memo = form.add<Memo>("memLog");
  memo.setBounds(8, 120, 200, 60);
  memo.addLine("first");
  memo.addLine("second");
  Image& image = form.add<Image>("Image1");
  image.setBounds(220, 120, 32, 32);
  image.setIcon(Icon::Warning);
  Panel& panel = form.add<Panel>("panBottom");
  panel.setBounds(260, 120, 150, 60);
  GroupBox& group = form.add<GroupBox>("GroupBox1");
  group.setBounds(8, 185, 200, 60);
  group.setText("FW information");
  Label& inGroup = form.add<Label>("Label3", &group);
  inGroup.setText("Current");
  inGroup.setBounds(13, 16, 0, 0);
  Bevel& bevel = form.add<Bevel>("Bevel1");
  bevel.setBounds(220, 185, 190, 60);
  Label& hidden = form.add<Label>("lblHidden");
  hidden.setText("hidden");
  hidden.hide();
  form.show();
  tk.processPending();

  HWND fh = Win32Toolkit::handleOf(form);
  ASSERT_TRUE(IsWindowVisible(fh));
  EXPECT_EQ(className(fh), L"TSampleForm");
  EXPECT_EQ(windowText(fh), L"サンプル 範例");
  RECT rc;
  GetClientRect(fh, &rc);
  EXPECT_EQ(rc.right, 420);
  EXPECT_EQ(rc.bottom, 260);

  struct Case {
    Control* control;
    const wchar_t* cls;
  };
  const Case cases[] = {{&label, L"Static"},   {&cbo, L"ComboBox"},  {&button, L"Button"},
                        {&ok, L"Button"},      {&bar, L"msctls_progress32"},
                        {&memo, L"Edit"},      {&image, L"Static"},  {&panel, L"Static"},
                        {&group, L"Button"},   {&inGroup, L"Static"}, {&bevel, L"Static"}};
  for (const Case& c : cases) {
    HWND h = Win32Toolkit::handleOf(*c.control);
    ASSERT_NE(h, nullptr) << c.control->name();
    EXPECT_EQ(lstrcmpiW(className(h).c_str(), c.cls), 0) << c.control->name();
    EXPECT_TRUE(IsWindowVisible(h)) << c.control->name();
    EXPECT_EQ(GetParent(h), fh);
  }
  EXPECT_FALSE(IsWindowVisible(Win32Toolkit::handleOf(hidden)));
  EXPECT_FALSE(IsWindowEnabled(Win32Toolkit::handleOf(ok)));
  // Texts arrive as UTF-16, whatever the code page.
  EXPECT_EQ(windowText(Win32Toolkit::handleOf(label)), L"ファームウェアをアップデートします。");
  EXPECT_EQ(windowText(Win32Toolkit::handleOf(memo)), L"first\r\nsecond");
  EXPECT_EQ(windowText(Win32Toolkit::handleOf(group)), L"FW information");
  // A control in a group box sits at the box's place plus its own.
  RECT r;
  GetWindowRect(Win32Toolkit::handleOf(inGroup), &r);
  MapWindowPoints(nullptr, fh, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 8 + 13);
  EXPECT_EQ(r.top, 185 + 16);
  // Moving the box moves what it holds.
  group.setLeft(20);
  GetWindowRect(Win32Toolkit::handleOf(inGroup), &r);
  MapWindowPoints(nullptr, fh, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 20 + 13);
  // The font with its character set.
  LOGFONTW lf{};
  GetObjectW(HFONT(SendMessageW(Win32Toolkit::handleOf(label), WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_EQ(lf.lfCharSet, kShiftJisCharset);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"MS Gothic");
  // List, bar.
  HWND ch = Win32Toolkit::handleOf(cbo);
  EXPECT_EQ(SendMessageW(ch, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(ch, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Win32Toolkit::handleOf(bar), PBM_GETPOS, 0, 0), 180);
  // The user's actions reach the handlers.
  SendMessageW(Win32Toolkit::handleOf(button), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  SendMessageW(ch, CB_SETCURSEL, 0, 0);
  SendMessageW(fh, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(ch));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(cbo.itemIndex(), 0);
  // A hint becomes a tooltip of the control.
  button.setHint("Reboot Later");
  HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
  while (tip) {
    if (GetWindow(tip, GW_OWNER) == fh) break;
    tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr);
  }
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  wchar_t tipText[80] = {};
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.hwnd = fh;
  ti.uId = reinterpret_cast<UINT_PTR>(Win32Toolkit::handleOf(button));
  ti.lpszText = tipText;
  SendMessageW(tip, TTM_GETTEXTW, 80, LPARAM(&ti));
  EXPECT_EQ(std::wstring(tipText), L"Reboot Later");
  // Changes show at once.
  bar.stepIt();
  EXPECT_EQ(SendMessageW(Win32Toolkit::handleOf(bar), PBM_GETPOS, 0, 0), 190);
  label.setText("光碟機韌體將被更新 , 從");
  EXPECT_EQ(windowText(Win32Toolkit::handleOf(label)), L"光碟機韌體將被更新 , 從");
}

TEST_F(Win32UiTest, MessageDialogIsOurOwnWindowClassAndClosesOnCloseMessage) {
  Form main("TMain");
  main.setCaption("Tarvo test");
  main.show();
  Timer& closer = main.addTimer("tmrCloseMsg");
  closer.setInterval(2000);
  std::wstring seenClass;
  std::string caption = "Warning";
  bool closed = false;
  closer.onTimer = [&] {
    closer.stop();
    seenClass = className(FindWindowW(nullptr, widen(caption).c_str()));
    closed = closeWindowWithCaption(caption);
  };
  struct Case {
    bool systemBox;
    const wchar_t* cls;
  };
  for (const Case& c : {Case{false, L"TMessageForm"}, Case{true, L"#32770"}}) {
    caption = c.systemBox ? "Error ..." : "Warning";
    seenClass.clear();
    closed = false;
    closer.start();
    auto start = std::chrono::steady_clock::now();
    int r = c.systemBox ? messageBox("Device object initialize failed !", caption, mbOk | mbIconStop, &main)
                        : messageDialog("Do you wish to continue ?", DialogType::Warning, dbYes | dbNo, &main);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r, mrCancel);
    EXPECT_TRUE(closed);
    EXPECT_EQ(seenClass, c.cls);
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 4000);
  }
  // Nothing left with the caption.
  EXPECT_FALSE(closeWindowWithCaption("Warning"));
}

TEST_F(Win32UiTest, RemovingSeparatorAndCloseFromTheSystemMenu) {
  Form main("TTarvoMain");
  main.setBorderStyle(BorderStyle::Single);
  main.setBorderIcons(biSystemMenu);
  main.show();
  HMENU menu = GetSystemMenu(Win32Toolkit::handleOf(main), FALSE);
  int before = GetMenuItemCount(menu);
  ASSERT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
  main.removeSystemMenuItem(5);
  main.removeSystemMenuItem(5);
  EXPECT_EQ(GetMenuItemCount(menu), before - 2);
  EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
}

TEST_F(Win32UiTest, EscapePressesCancelInAModalForm) {
  Form dlg("TEjectDisc");
  dlg.setCaption("Firmware Updater");
  Button& ok = dlg.add<Button>("cmdOK");
  ok.setKind(ButtonKind::OK);
  ok.setBounds(60, 80, 101, 25);
  Button& cancel = dlg.add<Button>("cmdCancel");
  cancel.setKind(ButtonKind::Cancel);
  cancel.setBounds(204, 80, 101, 25);
  uint8_t answer = 1;
  cancel.onClick = [&] { answer = 0; };
  Timer& t = dlg.addTimer("esc");
  t.setInterval(200);
  t.onTimer = [&] {
    t.stop();
    PostMessageW(Win32Toolkit::handleOf(ok), WM_KEYDOWN, VK_ESCAPE, 0);
  };
  t.start();
  EXPECT_EQ(dlg.showModal(), mrCancel);
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(IsWindowVisible(Win32Toolkit::handleOf(dlg)));
}

TEST_F(Win32UiTest, LabelAutoSizeUsesTheRealFont) {
  Form form("TLabels");
  Label& l = form.add<Label>("lblUpdateMsg");
  Font tahoma{"Tahoma", -11};
  l.setFont(tahoma);
  const std::wstring text = L"It will be updated from";
  l.setText(narrow(text));
  HDC dc = GetDC(nullptr);
  HFONT f = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  HGDIOBJ old = SelectObject(dc, f);
  SIZE sz;
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &sz);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteObject(f);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(l.width(), sz.cx);
  EXPECT_EQ(l.height(), tm.tmHeight);
  int normal = l.width();
  l.setFontStyle(true);
  EXPECT_GT(l.width(), normal);
  // The window takes the measured size.
  RECT r;
  GetWindowRect(Win32Toolkit::handleOf(l), &r);
  EXPECT_EQ(r.right - r.left, l.width());
  // Two lines are twice as high.
  l.setText("one\ntwo");
  EXPECT_EQ(l.height(), 2 * tm.tmHeight);
  // A Japanese text in MS Gothic is measured with that font: wider than the
  // same number of narrow characters.
  l.setFontName("MS Gothic");
  l.setFontCharset(kShiftJisCharset);
  l.setText("ファームウェア");
  int wide = l.width();
  l.setText("fffffff");
  EXPECT_GT(wide, l.width());
}

// The pointer over a form and its controls, as the system asks for it on a
// mouse move (WM_SETCURSOR to the window under the mouse, passed on to the
// form): a control's own, else the form's; the arrow when neither is busy.
TEST_F(Win32UiTest, HourglassOverTheFormAndItsControls) {
  Form form("TCursorForm");
  form.setClientSize(300, 120);
  ProgressBar& bar = form.add<ProgressBar>("pbar");
  bar.setBounds(8, 8, 200, 16);
  Button& button = form.add<Button>("cmdOK");
  button.setBounds(8, 40, 75, 25);
  form.show();
  const HCURSOR wait = LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));   // IDC_WAIT
  const HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  auto over = [&](const Control* c) {
    HWND h = c ? Win32Toolkit::handleOf(*c) : Win32Toolkit::handleOf(form);
    SetCursor(nullptr);
    SendMessageW(h, WM_SETCURSOR, WPARAM(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  struct Step {
    Cursor formCursor, barCursor;
    HCURSOR overForm, overBar, overButton;
  };
  const Step steps[] = {
      {Cursor::Normal, Cursor::HourGlass, arrow, wait, arrow},
      {Cursor::HourGlass, Cursor::HourGlass, wait, wait, wait},
      {Cursor::HourGlass, Cursor::Normal, wait, wait, wait},
      {Cursor::Normal, Cursor::Normal, arrow, arrow, arrow},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(int(s.formCursor) * 10 + int(s.barCursor));
    form.setCursor(s.formCursor);
    bar.setCursor(s.barCursor);
    EXPECT_EQ(over(nullptr), s.overForm);
    EXPECT_EQ(over(&bar), s.overBar);
    EXPECT_EQ(over(&button), s.overButton);
  }
}

TEST_F(Win32UiTest, WorkerTerminationRunsOnTheWindowThread) {
  struct W : WorkerThread {
    W() : WorkerThread(true) {}
    void execute() override { Sleep(50); }
  } w;
  DWORD ranOn = 0;
  w.onTerminate = [&](WorkerThread&) {
    ranOn = GetCurrentThreadId();
    application().terminate();
  };
  w.start();
  application().run();
  w.waitFor();
  EXPECT_EQ(ranOn, GetCurrentThreadId());
}

}  // namespace
}  // namespace tarvo::ui
