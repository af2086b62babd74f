// The main window's revision labels on real windows with the real fonts (under
// Wine with a display): after the window is shown, in each language and each
// selection state, every label is as wide and as high as its text in the font
// the window really uses, and lblOldFW, lblTo and lblNewFW follow the text of
// lblUpdateMsg with 10-pixel gaps, centred on its row; also after a drive is
// picked in the open window. A picture of each window is saved as
// <build>/screenshots/layout-<state>-<lang>.png.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/frmtarvo.h"
#include "app/startup_texts.h"
#include "os/fake/fake_system_services.h"
#include "os/system_services.h"
#include "package/package.h"
#include "package/settings.h"
#include "screenshot.h"
#include "sim/atapi_host.h"
#include "sim/system.h"
#include "ui/application.h"
#include "ui/win32/win32_toolkit.h"

namespace tarvo::test {
namespace {

enum class State { NotAllowed, AlreadyLatest, WillBeUpdated };
const char* stateName(State s) {
  switch (s) {
    case State::NotAllowed: return "notallowed";
    case State::AlreadyLatest: return "latest";
    case State::WillBeUpdated: return "update";
  }
  return "?";
}
const char* langName(int lang) { return lang == 1 ? "zh" : lang == 2 ? "ja" : "en"; }

// One start of the program on real windows: a package of our own that fits
// the KORVANEX DVD RW DRIVE from 1.00 to 1.20 with the new revision 1.10, and
// three simulated drives: D: KORVANEX 1.00 (fits), E: OTHERCO (does not fit),
// F: KORVANEX 1.10 (fits, already has the new revision). Every drive is listed
// and no startup notice is shown.
class WindowRig {
 public:
  WindowRig(int lang, int mode) : bytes_(pkg::kPackageSize, 0), services_(fake_) {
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
    w.setOptionChar(1, char('0' + mode));
    w.setOptionChar(2, char('0' + lang));
    w.setOptionChar(11, '1');
    struct Drive {
      const char* vendor;
      const char* product;
      const char* revision;
    } drives[] = {{"KORVANEX", "DVD RW DRIVE", "1.00"}, {"OTHERCO", "CD-ROM 52X", "2.10"},
                  {"KORVANEX", "DVD RW DRIVE", "1.10"}};
    for (uint8_t i = 0; i < 3; ++i) {
      sim::DriveConfig c;
      c.vendor = drives[i].vendor;
      c.product = drives[i].product;
      c.revision = drives[i].revision;
      sim::releaseDriveKeys(c);
      sim::ScsiBusEntry entry;
      entry.address = {1, 0, i, 0};
      system_.addScsiDrive(std::string(1, char('D' + i)) + ":\\", c, entry);
    }
    StartupEnvironment env{.args = {},
                           .package = PackageWriter::Bytes(bytes_.data(), pkg::kPackageSize),
                           .scsiHostFactory = [this](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
                             return std::make_unique<sim::SimScsiHost>(system_.scsiBus());
                           },
                           .fileReader = readFileFromDisk,
                           .updateHook = {},
                           .wizardHook = {},
                           .mtkDriverFactory = {},
                           .serialDriverFactory = {},
                           .deviceNote = {}};
    main = std::make_unique<TTarvoMain>(std::move(env));
    ui::application().setMainForm(main.get());
  }
  ~WindowRig() {
    main.reset();
    ui::application().reset();
  }

  std::unique_ptr<TTarvoMain> main;

 private:
  std::vector<uint8_t> bytes_;
  FakeSystemServices fake_;  // an administrator on AC power
  ScopedSystemServices services_;
  sim::SimSystem system_;
};

// What a label window shows and where, read from the window itself.
struct LabelView {
  RECT rect{};  // in the form's client coordinates
  std::wstring text;
  SIZE extent{};  // of the text in the label's own font
  int lineHeight = 0;
  LOGFONTW font{};
  bool visible = false;
};

LabelView view(HWND label) {
  LabelView v;
  GetWindowRect(label, &v.rect);
  MapWindowPoints(nullptr, GetParent(label), reinterpret_cast<POINT*>(&v.rect), 2);
  wchar_t buf[512];
  const int n = GetWindowTextW(label, buf, 512);
  v.text.assign(buf, size_t(n));
  HFONT font = HFONT(SendMessageW(label, WM_GETFONT, 0, 0));
  if (font) GetObjectW(font, sizeof v.font, &v.font);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  GetTextExtentPoint32W(dc, v.text.c_str(), n, &v.extent);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  v.lineHeight = tm.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  v.visible = IsWindowVisible(label) != FALSE;
  return v;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

struct Case {
  int lang;
  State state;
};

// The window of one case, shown (FormShow has run), with its labels read back.
class MainWindowLayout : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case c = GetParam();
    name_ = std::string("layout-") + stateName(c.state) + "-" + langName(c.lang);
    rig_ = std::make_unique<WindowRig>(c.lang, c.state == State::AlreadyLatest ? 3 : 0);
    TTarvoMain& w = *rig_->main;
    ASSERT_FALSE(ui::application().terminated());
    // Mode 0 and mode 3 both select F: (the last drive that fits) at first;
    // the not-allowed state is the user's pick of E:.
    if (c.state == State::NotAllowed) w.cboDrives.userSelect(1);
    w.show();  // runs FormShow
    const HWND form = ui::Win32Toolkit::handleOf(w);
    ASSERT_NE(form, nullptr);
    saveScreenshot(form, name_);
    msg = view(ui::Win32Toolkit::handleOf(w.lblUpdateMsg));
    old = view(ui::Win32Toolkit::handleOf(w.lblOldFW));
    to = view(ui::Win32Toolkit::handleOf(w.lblTo));
    fresh = view(ui::Win32Toolkit::handleOf(w.lblNewFW));
    close = view(ui::Win32Toolkit::handleOf(w.cmdClose)).rect;
    list = view(ui::Win32Toolkit::handleOf(w.cboDrives)).rect;
    caption = view(ui::Win32Toolkit::handleOf(w.Label1)).rect;
  }
  void TearDown() override { rig_.reset(); }

  ui::Win32Toolkit tk;
  LabelView msg, old, to, fresh;
  RECT close{}, list{}, caption{};

 private:
  std::string name_;
  std::unique_ptr<WindowRig> rig_;
};

TEST_P(MainWindowLayout, ShowsTheStateInTheDesignedFonts) {
  const auto [lang, state] = GetParam();
  const char* expected = state == State::NotAllowed      ? texts::notAllowed(lang)
                         : state == State::AlreadyLatest ? texts::kAlreadyLatest
                                                         : texts::willBeUpdated(lang);
  EXPECT_EQ(msg.text, ui::widen(expected));
  EXPECT_EQ(to.text, ui::widen(texts::to(lang)));
  EXPECT_TRUE(msg.visible);
  const bool revisionsShown = state == State::WillBeUpdated;
  for (const LabelView* l : {&old, &to, &fresh}) EXPECT_EQ(l->visible, revisionsShown);
  if (revisionsShown) {
    EXPECT_EQ(old.text, L"1.10");
    EXPECT_EQ(fresh.text, L"1.10");
  }
  // Japanese switches the texts to MS Gothic with its character set; the
  // revisions stay Tahoma bold.
  const bool japanese = lang == 2;
  for (const LabelView* l : {&msg, &to}) {
    const bool japaneseFont = japanese && !(l == &msg && state == State::AlreadyLatest);
    EXPECT_EQ(std::wstring(l->font.lfFaceName), japaneseFont ? L"MS Gothic" : L"Arial");
    EXPECT_EQ(l->font.lfCharSet, japaneseFont ? SHIFTJIS_CHARSET : DEFAULT_CHARSET);
    EXPECT_EQ(l->font.lfHeight, -11);
  }
  for (const LabelView* l : {&old, &fresh}) {
    EXPECT_EQ(std::wstring(l->font.lfFaceName), L"Tahoma");
    EXPECT_GE(l->font.lfWeight, FW_BOLD);
  }
}

TEST_P(MainWindowLayout, RevisionLabelsFollowTheTextWithTenPixelGaps) {
  // Each label is exactly as large as its text in the font its window uses.
  struct Named {
    const char* name;
    const LabelView* v;
  } labels[] = {{"lblUpdateMsg", &msg}, {"lblOldFW", &old}, {"lblTo", &to}, {"lblNewFW", &fresh}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.name);
    EXPECT_GT(l.v->extent.cx, 0);
    EXPECT_EQ(width(l.v->rect), l.v->extent.cx);
    EXPECT_EQ(height(l.v->rect), l.v->lineHeight);
  }
  // The state text lines up under the drive list: between the list's left
  // edge and that of its caption (a label that grew leftwards, or sits where
  // the form did not put it, leaves that column) ...
  EXPECT_GE(msg.rect.left, list.left);
  EXPECT_LE(msg.rect.left, caption.left);
  // ... and lblOldFW, lblTo and lblNewFW follow it with 10-pixel gaps ...
  EXPECT_EQ(old.rect.left, msg.rect.left + msg.extent.cx + 10);
  EXPECT_EQ(to.rect.left, old.rect.left + old.extent.cx + 10);
  EXPECT_EQ(fresh.rect.left, to.rect.left + to.extent.cx + 10);
  // ... in one row, each centred on lblUpdateMsg (halves rounded toward zero).
  for (const LabelView* l : {&old, &to, &fresh})
    EXPECT_EQ(l->rect.top, msg.rect.top + height(msg.rect) / 2 - height(l->rect) / 2);
  // Shown revisions end before the buttons.
  if (GetParam().state == State::WillBeUpdated) {
    EXPECT_LE(fresh.rect.right, close.left);
  }
}

// The state's text ends before the Close button on its row (the English
// latest-firmware text keeps the design font in Japanese: in MS Gothic it
// would be about 450 pixels wide, where the window leaves 375).
TEST_P(MainWindowLayout, StateTextEndsBeforeTheButtons) {
  EXPECT_LE(msg.rect.right, close.left);
}

// In mode 3 the window opens on a drive that already has the new revision (the
// long latest-firmware text, labels hidden). Picking an older drive afterwards
// shows the short will-be-updated text: the labels follow that text, not the
// one that was shown when the window opened (they would sit over the Close
// button).
TEST(MainWindowReselect, LabelsFollowTheTextAfterAPickInMode3) {
  ui::Win32Toolkit tk;
  for (int lang : {0, 1, 2}) {
    SCOPED_TRACE(langName(lang));
    WindowRig rig(lang, 3);
    TTarvoMain& w = *rig.main;
    ASSERT_FALSE(ui::application().terminated());
    w.show();
    w.cboDrives.userSelect(0);  // D: 1.00, older than the package's 1.10
    saveScreenshot(ui::Win32Toolkit::handleOf(w), std::string("layout-mode3-repick-") + langName(lang));
    const LabelView msg = view(ui::Win32Toolkit::handleOf(w.lblUpdateMsg));
    const LabelView old = view(ui::Win32Toolkit::handleOf(w.lblOldFW));
    const LabelView fresh = view(ui::Win32Toolkit::handleOf(w.lblNewFW));
    const RECT close = view(ui::Win32Toolkit::handleOf(w.cmdClose)).rect;
    const LabelView to = view(ui::Win32Toolkit::handleOf(w.lblTo));
    EXPECT_TRUE(old.visible);
    EXPECT_EQ(msg.text, ui::widen(texts::willBeUpdated(lang)));
    EXPECT_EQ(old.rect.left, msg.rect.left + msg.extent.cx + 10);
    EXPECT_EQ(to.rect.left, old.rect.left + old.extent.cx + 10);
    EXPECT_EQ(fresh.rect.left, to.rect.left + to.extent.cx + 10);
    EXPECT_LE(fresh.rect.right, close.left);
  }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(stateName(info.param.state)) + "_" + langName(info.param.lang);
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesAndStates, MainWindowLayout,
    ::testing::Values(Case{0, State::NotAllowed}, Case{0, State::AlreadyLatest}, Case{0, State::WillBeUpdated},
                      Case{1, State::NotAllowed}, Case{1, State::AlreadyLatest}, Case{1, State::WillBeUpdated},
                      Case{2, State::NotAllowed}, Case{2, State::AlreadyLatest}, Case{2, State::WillBeUpdated}),
    caseName);

}  // namespace
}  // namespace tarvo::test
