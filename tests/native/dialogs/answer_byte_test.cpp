// The question dialogs and their caller's answer byte: the consenting button
// writes 1, the refusing one 0, and a dialog closed any other way leaves the
// byte as the caller preset it. Without a byte the buttons still close.
#include <cstdint>
#include <optional>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/frmejectdisc.h"
#include "dialogs/frmshowmsg.h"
#include "dialogs/frmupdatecfm.h"
#include "dialogs/frmwarningqv.h"

namespace tarvo {
namespace {

using ui::UserAction;

struct KeyCase {
  const char* name;
  UserAction action;
  std::optional<int> result;
  uint8_t preset, answer;
};

// A close leaves whatever the caller preset.
std::vector<KeyCase> presetsLeftByClose() {
  return {{"close box", UserAction::close(), std::nullopt, 7, 7},
          {"close box, preset 1", UserAction::close(), std::nullopt, 1, 1},
          {"close box, preset 0", UserAction::close(), std::nullopt, 0, 0}};
}

// What differs between the questions: their buttons, their results where
// they set one, how they are translated, and the keys they answer.
template <typename Dialog>
struct Question;

template <>
struct Question<TShowMsg> {
  static constexpr const char* consent = "cmdYes";
  static constexpr const char* refuse = "cmdNo";
  static constexpr std::optional<int> consentResult = ui::mrYes;
  static constexpr std::optional<int> refuseResult = ui::mrNo;
  static void translate(TShowMsg& d) { d.Translate(0, 0); }
  static std::vector<KeyCase> keys() {
    return {{"Enter presses Yes", UserAction::enter(), ui::mrYes, 7, 1},
            {"Esc presses No", UserAction::escape(), ui::mrNo, 7, 0},
            {"close box", UserAction::close(), ui::mrCancel, 7, 7}};
  }
};

template <>
struct Question<TUpdateCfm> {
  static constexpr const char* consent = "cmdOK";
  static constexpr const char* refuse = "cmdCancel";
  static constexpr std::optional<int> consentResult = ui::mrOk;
  static constexpr std::optional<int> refuseResult = ui::mrCancel;
  static void translate(TUpdateCfm& d) { d.Translate(1); }
  static std::vector<KeyCase> keys() {
    std::vector<KeyCase> keys = {{"Esc", UserAction::escape(), ui::mrCancel, 7, 0},
                                 {"Enter", UserAction::enter(), ui::mrOk, 7, 1}};
    for (const KeyCase& c : presetsLeftByClose()) keys.push_back(c);
    return keys;
  }
};

template <>
struct Question<TEjectDisc> {
  static constexpr const char* consent = "cmdOK";
  static constexpr const char* refuse = "cmdCancel";
  static constexpr std::optional<int> consentResult = std::nullopt;
  static constexpr std::optional<int> refuseResult = std::nullopt;
  static void translate(TEjectDisc& d) { d.Translate(1); }
  static std::vector<KeyCase> keys() { return presetsLeftByClose(); }
};

template <>
struct Question<TfrmWarning> {
  static constexpr const char* consent = "cmdOK";
  static constexpr const char* refuse = "cmdCancel";
  static constexpr std::optional<int> consentResult = std::nullopt;
  static constexpr std::optional<int> refuseResult = std::nullopt;
  static void translate(TfrmWarning&) {}
  static std::vector<KeyCase> keys() { return presetsLeftByClose(); }
};

template <typename Dialog>
class AnswerByteTest : public DialogTest {};

using Questions = ::testing::Types<TShowMsg, TUpdateCfm, TEjectDisc, TfrmWarning>;
TYPED_TEST_SUITE(AnswerByteTest, Questions);

TYPED_TEST(AnswerByteTest, ButtonsWriteTheAnswerAndClosingLeavesIt) {
  using Q = Question<TypeParam>;
  std::vector<KeyCase> cases = {
      {"consent", UserAction::press(Q::consent), Q::consentResult, 7, 1},
      {"refusal", UserAction::press(Q::refuse), Q::refuseResult, 7, 0},
  };
  for (const KeyCase& k : Q::keys()) cases.push_back(k);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam d(&this->owner);
    uint8_t answer = c.preset;
    d.SetAnswer(&answer);
    Q::translate(d);
    this->tk.answer(c.action);
    const int result = d.showModal();
    if (c.result) {
      EXPECT_EQ(result, *c.result);
    }
    EXPECT_EQ(answer, c.answer);
  }
}

TYPED_TEST(AnswerByteTest, WithoutAnAnswerByteTheButtonsStillClose) {
  using Q = Question<TypeParam>;
  TypeParam d(&this->owner);
  this->tk.answer(UserAction::press(Q::consent));
  const int result = d.showModal();
  if (Q::consentResult) {
    EXPECT_EQ(result, *Q::consentResult);
  }
  EXPECT_FALSE(d.visible());
}

}  // namespace
}  // namespace tarvo
