// Every dialog, as each language leaves it, keeps a sound layout: its
// controls inside the form, none over another, its texts above its buttons.
#include <functional>
#include <memory>

#include <gtest/gtest-spi.h>

#include "dialog_fixture.h"
#include "dialogs/frmejectdisc.h"
#include "dialogs/frminvaliduser.h"
#include "dialogs/frmmostupdate.h"
#include "dialogs/frmnoproperdrive.h"
#include "dialogs/frmreboot.h"
#include "dialogs/frmrebootolba.h"
#include "dialogs/frmrebootqv.h"
#include "dialogs/frmshortmsg.h"
#include "dialogs/frmshowmsg.h"
#include "dialogs/frmupdatecfm.h"
#include "dialogs/frmwarningqv.h"
#include "layout_properties.h"

namespace tarvo {
namespace {

using Make = std::function<std::unique_ptr<ui::Form>(ui::Form* owner, int32_t language)>;

template <class T>
std::unique_ptr<ui::Form> translated(ui::Form* owner, int32_t language) {
  auto f = std::make_unique<T>(owner);
  f->Translate(language);
  return f;
}

template <class T>
std::unique_ptr<ui::Form> englishOnly(ui::Form* owner, int32_t) {
  return std::make_unique<T>(owner);
}

TEST_F(DialogTest, EveryDialogKeepsASoundLayoutInEveryLanguage) {
  const Make dialogs[] = {
      translated<TMostUpdate>,
      translated<TNoProperDrive>,
      translated<TInvalidUser>,
      translated<TEjectDisc>,
      translated<TReboot>,
      translated<TRebootOLBA>,
      [](ui::Form* o, int32_t lang) {
        auto f = std::make_unique<TUpdateCfm>(o);
        f->lblOldFW.setText("UFY1");
        f->lblNewFW.setText("VUD2");
        f->Translate(lang);
        return std::unique_ptr<ui::Form>(std::move(f));
      },
      englishOnly<TfrmWarning>,
      englishOnly<TfrmRestart>,
      englishOnly<TShortMsg>,
  };
  for (int32_t language : {0, 1, 2})
    for (const Make& make : dialogs) expectSoundLayout(*make(&owner, language));
  // The question in every language and mode (modes 3 and 5 keep the design).
  for (int32_t language : {0, 1, 2})
    for (int32_t mode = 0; mode <= 7; ++mode) {
      TShowMsg d(&owner);
      d.Translate(language, mode);
      expectSoundLayout(d);
    }
}

// The checker itself: a label moved onto the buttons, a button pushed out of
// the form and two controls over each other are each reported.
TEST_F(DialogTest, LayoutCheckerCatchesMisplacedControls) {
  struct Fault {
    const char* name;
    std::function<void(TEjectDisc&)> spoil;
  };
  const Fault faults[] = {
      {"text over the buttons", [](TEjectDisc& d) { d.Label2.setBounds(56, 70, 317, 26); }},
      {"button outside the form", [](TEjectDisc& d) { d.cmdCancel.setLeft(300); }},
      {"buttons over each other", [](TEjectDisc& d) { d.cmdCancel.setLeft(100); }},
      {"picture under the text", [](TEjectDisc& d) { d.Image1.setLeft(40); }},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    TEjectDisc d(&owner);
    f.spoil(d);
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      expectSoundLayout(d);
    }
    EXPECT_GT(failures.size(), 0) << "not reported";
  }
}

}  // namespace
}  // namespace tarvo
