#include <gtest/gtest.h>

#include "os/fake/fake_system_services.h"
#include "os/system_services.h"

namespace tarvo {
namespace {

struct DefaultButtonCase {
  uint32_t flags;
  int expect;
};

class DefaultButton : public ::testing::TestWithParam<DefaultButtonCase> {};

TEST_P(DefaultButton, IsTheFocusedButtonOfTheBox) {
  EXPECT_EQ(defaultButtonId(GetParam().flags), GetParam().expect);
}

using namespace mb;
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultButton,
    ::testing::Values(DefaultButtonCase{kOk, kIdOk},
                      DefaultButtonCase{kOk | kIconError | kTopmost, kIdOk},
                      DefaultButtonCase{kOkCancel, kIdOk},
                      DefaultButtonCase{kOkCancel | kDefButton2, kIdCancel},
                      DefaultButtonCase{kYesNo | kIconQuestion, kIdYes},
                      DefaultButtonCase{kYesNo | kDefButton2, kIdNo},
                      DefaultButtonCase{kYesNoCancel | kDefButton3, kIdCancel},
                      DefaultButtonCase{kAbortRetryIgnore | kDefButton2, kIdRetry},
                      DefaultButtonCase{kRetryCancel, kIdRetry},
                      DefaultButtonCase{kCancelTryContinue | kDefButton3, kIdContinue},
                      // A default past the last button falls back to the first.
                      DefaultButtonCase{kYesNo | kDefButton3, kIdYes},
                      DefaultButtonCase{kOk | kDefButton4, kIdOk},
                      DefaultButtonCase{kOkCancel | kDefButton4, kIdOk}));

TEST(FakeMessageBox, RecordsEveryBoxAndAnswersAsScripted) {
  FakeSystemServices fake;
  fake.queueMessageBoxAnswer(kIdNo);
  EXPECT_EQ(fake.messageBox("Continue?", "Confirm", kYesNo | kIconQuestion), kIdNo);
  // Nothing queued: the default button answers.
  EXPECT_EQ(fake.messageBox("LoadLibrary:\nWNASPI32.DLL not found.", "Error FS 002", kOk | kIconError),
            kIdOk);
  EXPECT_EQ(fake.messageBox("\xe9\x9b\xbb\xe6\xb1\xa0", "Warning", kOkCancel | kDefButton2), kIdCancel);
  const std::vector<FakeSystemServices::MessageBoxCall> expected = {
      {"Continue?", "Confirm", kYesNo | kIconQuestion, kIdNo},
      {"LoadLibrary:\nWNASPI32.DLL not found.", "Error FS 002", kOk | kIconError, kIdOk},
      {"\xe9\x9b\xbb\xe6\xb1\xa0", "Warning", kOkCancel | kDefButton2, kIdCancel},
  };
  EXPECT_EQ(fake.messageBoxes(), expected);
}

}  // namespace
}  // namespace tarvo
