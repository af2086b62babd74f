// The wizard's pages on real windows with the fonts Wine really gives (under
// Wine with a display), for packages in each of the three languages: the
// page text and every control that shows lie inside the form, no two of them
// overlap (the logo's pictures lie in their panel), the text wraps inside its
// label and ends above what follows it, and on the drive page the revision
// labels sit on the text's last line, in its gaps. A picture of each page is
// saved as <build>/screenshots/layout-wizard-<page>-<lang>.png.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/frmtarvo.h"
#include "os/fake/fake_registry.h"
#include "os/fake/fake_system_services.h"
#include "os/registry.h"
#include "os/system_services.h"
#include "package/package.h"
#include "package/settings.h"
#include "screenshot.h"
#include "sim/atapi_host.h"
#include "sim/system.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/win32/win32_toolkit.h"
#include "wizard/frmmainqv.h"
#include "wizard/wizard_host.h"

namespace tarvo::test {
namespace {

const char* langName(int lang) { return lang == 1 ? "zh" : lang == 2 ? "ja" : "en"; }

// A mode-2 start on real windows: a package that takes the KORVANEX DVD RW
// DRIVE from 1.00 to 1.10, the drive D: at 1.00 (entry 0) with quick
// timings, no startup notice; the wizard comes up when the messages run.
class WizardWindowRig {
 public:
  WizardWindowRig(int lang, std::vector<std::string> args)
      : bytes_(pkg::kPackageSize, 0), services_(fake_), host_(WizardEnvironment{args, "C:\\qv.exe", {}}) {
    ui::application().reset();
    PackageWriter w(PackageWriter::Bytes(bytes_.data(), pkg::kPackageSize));
    w.makeAllRecordsPlaceholders();
    w.setCaption("Korvanex Firmware Update");
    w.setModelName("DVD RW DRIVE");
    w.setTransferSize(4096);
    w.setImageStart(0, 0);
    w.setImageSize(0, 4096);
    w.setNewRevision(0, "1.10");
    w.setRecord(0, 0, {"1.00", "1.20", "KORVANEX", "DVD RW DRIVE"});
    for (int n = 1; n <= pkg::kOptionCount; ++n) w.setOptionChar(n, '0');
    w.setOptionChar(1, '2');
    w.setOptionChar(2, char('0' + lang));
    w.setOptionChar(11, '1');
    sim::DriveConfig c;
    c.vendor = "KORVANEX";
    c.product = "DVD RW DRIVE";
    c.revision = "1.00";
    c.commandMs = 0;
    c.trayMoveMs = 100;
    c.becomingReadyMs = 100;
    c.restartMs = 200;
    sim::releaseDriveKeys(c);
    sim::ScsiBusEntry entry;
    entry.address = {1, 0, 0, 0};
    system_.addScsiDrive("D:\\", c, entry);
    StartupEnvironment env{.args = std::move(args),
                           .package = PackageWriter::Bytes(bytes_.data(), pkg::kPackageSize),
                           .scsiHostFactory = [this](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
                             return std::make_unique<sim::SimScsiHost>(system_.scsiBus());
                           },
                           .fileReader = readFileFromDisk,
                           .updateHook = {},
                           .wizardHook = host_.hook(),
                           .mtkDriverFactory = {},
                           .serialDriverFactory = {},
                           .deviceNote = {}};
    main = std::make_unique<TTarvoMain>(std::move(env));
    ui::application().setMainForm(main.get());
    for (int i = 0; i < 10 && !host_.wizard(); ++i) ui::application().processMessages();
  }
  ~WizardWindowRig() {
    main.reset();
    ui::application().reset();
  }

  TMainQV* wizard() const { return host_.wizard(); }

  std::unique_ptr<TTarvoMain> main;

 private:
  std::vector<uint8_t> bytes_;
  FakeSystemServices fake_;  // an administrator on AC power
  ScopedSystemServices services_;
  FakeRegistry registry_;
  ScopedRegistry scopedRegistry_{registry_};
  sim::SimSystem system_;
  WizardHost host_;
};

RECT rectOf(const ui::Control& c) {
  RECT r{};
  HWND h = ui::Win32Toolkit::handleOf(c);
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// The text of a label as the system lays it out: its height when word-wrapped
// at the label's width.
int wrappedHeight(HWND label) {
  wchar_t buf[1024];
  const int n = GetWindowTextW(label, buf, 1024);
  RECT r;
  GetClientRect(label, &r);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(label, WM_GETFONT, 0, 0)));
  DrawTextW(dc, buf, n, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return r.bottom - r.top;
}

// How many pixels of the logo's blue the screen shows where the logo's
// pictures are (the panel painted over them shows none).
int logoInk(const TMainQV& w) {
  RECT r = rectOf(w.imgLogo1);
  r.bottom = rectOf(w.imgLogo2).bottom;
  MapWindowPoints(ui::Win32Toolkit::handleOf(w), nullptr, reinterpret_cast<POINT*>(&r), 2);
  HDC screen = GetDC(nullptr);
  int ink = 0;
  for (int y = r.top; y < r.bottom; y += 2)
    for (int x = r.left; x < r.right; x += 2) {
      const COLORREF c = GetPixel(screen, x, y);
      if (GetBValue(c) > 100 && GetRValue(c) + 60 < GetBValue(c)) ++ink;
    }
  ReleaseDC(nullptr, screen);
  return ink;
}

// Every control that shows: inside the form's client area, and no two of
// them overlapping, except the pictures in the panel that holds them.
void expectLaidOut(const TMainQV& w) {
  RECT client;
  GetClientRect(ui::Win32Toolkit::handleOf(w), &client);
  std::vector<const ui::Control*> shown;
  for (const auto& c : w.controls())
    if (c->showing()) shown.push_back(c.get());
  for (const ui::Control* c : shown) {
    if (c->parent()) continue;  // the logo's pictures: their panel clips them
    const RECT r = rectOf(*c);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
        << c->name() << " " << describe(r) << " outside the form";
  }
  // The drive list and the revisions sit in the room the text leaves them
  // (expectRevisionsOnTheLastLine checks where).
  const ui::Control* inText[] = {&w.cboDrives, &w.lblOldFW, &w.lblNewFW};
  auto placedInText = [&](const ui::Control& a, const ui::Control& b) {
    const ui::Control* other = &a == &w.lblMessage ? &b : &b == &w.lblMessage ? &a : nullptr;
    return other && std::find(std::begin(inText), std::end(inText), other) != std::end(inText);
  };
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const ui::Control& a = *shown[i];
      const ui::Control& b = *shown[j];
      if (a.parent() == &b || b.parent() == &a || placedInText(a, b)) continue;
      EXPECT_FALSE(overlap(rectOf(a), rectOf(b)))
          << a.name() << " " << describe(rectOf(a)) << " overlaps " << b.name() << " " << describe(rectOf(b));
    }
  // The page text as the system wraps it fits its label.
  const HWND text = ui::Win32Toolkit::handleOf(w.lblMessage);
  const RECT r = rectOf(w.lblMessage);
  EXPECT_LE(wrappedHeight(text), r.bottom - r.top) << "the page text runs out of its label";
}

// On the drive page the revisions sit on the text's last line ("version
// ... to version"), each in a gap: the old one after "version", the new one
// after the line's end.
void expectRevisionsOnTheLastLine(const TMainQV& w) {
  const RECT text = rectOf(w.lblMessage);
  const RECT old = rectOf(w.lblOldFW);
  const RECT fresh = rectOf(w.lblNewFW);
  HWND label = ui::Win32Toolkit::handleOf(w.lblMessage);
  HDC dc = GetDC(label);
  HGDIOBJ prev = SelectObject(dc, HFONT(SendMessageW(label, WM_GETFONT, 0, 0)));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE version{}, gap{}, line{};
  GetTextExtentPoint32W(dc, L"version", 7, &version);
  GetTextExtentPoint32W(dc, L"version             ", 20, &gap);
  GetTextExtentPoint32W(dc, L"version             to version", 30, &line);
  const int lastTop = text.bottom - tm.tmHeight;
  // The list lies under the first paragraph as the system wraps it, and
  // above the last two lines' paragraph.
  RECT first{0, 0, text.right - text.left, 0};
  DrawTextW(dc, L"Select the supported Quarrow-Vell drive to be updated.", -1, &first, DT_WORDBREAK | DT_CALCRECT);
  RECT lastParagraph{0, 0, text.right - text.left, 0};
  DrawTextW(dc, L"The firmware of the selected drive will be changed from\r\nversion             to version", -1,
            &lastParagraph, DT_WORDBREAK | DT_CALCRECT);
  const RECT list = rectOf(w.cboDrives);
  EXPECT_GE(list.top, text.top + first.bottom) << describe(list);
  EXPECT_LE(list.bottom, text.bottom - lastParagraph.bottom) << describe(list);
  SelectObject(dc, prev);
  ReleaseDC(label, dc);
  for (const RECT* r : {&old, &fresh}) {
    EXPECT_GE(r->top, lastTop - 1) << describe(*r) << " above the last line at " << lastTop;
    EXPECT_LE(r->bottom, text.bottom + 1) << describe(*r) << " below the last line";
  }
  EXPECT_GE(old.left, text.left + version.cx);
  EXPECT_LE(old.right, text.left + gap.cx);
  EXPECT_GE(fresh.left, text.left + line.cx);
}

void pumpUntil(const std::function<bool()>& done, int ms) {
  const DWORD end = GetTickCount() + DWORD(ms);
  while (!done() && int(end - GetTickCount()) > 0) {
    ui::application().processMessages();
    Sleep(10);
  }
}

// Answers the next message dialog with its Yes button once it is up.
void answerYesSoon() {
  ui::postToWindowThread([] {
    HWND box = FindWindowW(L"TMessageForm", nullptr);
    auto* f = box ? reinterpret_cast<ui::Form*>(GetWindowLongPtrW(box, GWLP_USERDATA)) : nullptr;
    if (f) f->setModalResult(ui::mrYes);
  });
}

class WizardLayout : public ::testing::TestWithParam<int> {
 protected:
  void check(const TMainQV& w, const std::string& page) {
    SCOPED_TRACE(page);
    saveScreenshot(ui::Win32Toolkit::handleOf(w), "layout-wizard-" + page + "-" + langName(GetParam()));
    expectLaidOut(w);
    // The logo shows on every page (not covered by its panel repainted alone).
    EXPECT_GT(logoInk(w), 500);
  }
  ui::Win32Toolkit tk;
};

// Welcome, drive selection, updating and complete: one update.
TEST_P(WizardLayout, PagesOfAnUpdate) {
  WizardWindowRig rig(GetParam(), {});
  TMainQV* w = rig.wizard();
  ASSERT_NE(w, nullptr);
  check(*w, "welcome");
  w->btnNext.click();
  ASSERT_EQ(w->page(), 2);
  check(*w, "drives");
  expectRevisionsOnTheLastLine(*w);
  answerYesSoon();
  w->btnNext.click();
  ASSERT_EQ(w->page(), 3);
  check(*w, "updating");
  pumpUntil([&] { return w->page() == 4; }, 30000);
  ASSERT_EQ(w->page(), 4);
  check(*w, "complete");
}

// The result page: a match, a mismatch (with the memo), an invalid entry.
TEST_P(WizardLayout, ResultPages) {
  const struct {
    const char* name;
    const char* entry;
    const char* revision;
  } runs[] = {{"match", "0", "1.00"}, {"mismatch", "0", "1.10"}, {"invalid", "5", "1.10"}};
  for (const auto& run : runs) {
    WizardWindowRig rig(GetParam(), {"/QVCHECK", run.entry, run.revision});
    TMainQV* w = rig.wizard();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->page(), 6);
    check(*w, std::string("result-") + run.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WizardLayout, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return std::string(langName(p.param)); });

}  // namespace
}  // namespace tarvo::test
