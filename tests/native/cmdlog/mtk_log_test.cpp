// A whole MTK flash with the command log, against the driver model's own
// record of the requests: one line per request, no image bytes.
#include <gtest/gtest.h>

#include "../mtk_flash/mtk_flash_fixture.h"
#include "log_file.h"
#include "mtk/mtk_flash_results.h"

namespace tarvo::test {
namespace {

TEST(UpdateLog, MtkOneLinePerDriverRequest) {
  TempFolder folder;
  const std::string file = folder.file("mtk.log");
  std::string error;
  auto log = CommandLog::create(file, error);
  ASSERT_TRUE(log) << error;
  const std::vector<uint8_t> image = patternImage(0x8000);
  std::vector<sim::MtkRequestRecord> requests;
  {
    MtkRig rig({.chip = *sim::findFlashChip(std::string_view("W29C020")), .log = log.get()});
    ASSERT_EQ(rig.write(image, uint32_t(image.size())), kMtkResultOk);
    requests = rig.model().log();
  }
  log.reset();  // the last run's count is written as the log closes

  const std::string text = readText(file);
  const auto commands = loggedCommands(text);
  ASSERT_EQ(commands.size(), requests.size());
  for (size_t i = 0; i < commands.size(); ++i) {
    const auto& f = commands[i].fields;
    EXPECT_EQ(f[kPath], "mtk");
    char code[16];
    std::snprintf(code, sizeof code, "%08X:", unsigned(requests[i].code));
    EXPECT_EQ(f[kCommand].rfind(code, 0), 0u) << i;
    EXPECT_EQ(f[kOutcome], "good");
  }
  // Per-byte reads over the image fold into runs.
  EXPECT_LT(logLines(text).size() * 20, requests.size());
  EXPECT_FALSE(holdsImageBytes(text, image));
  expectSizeBound(text, image.size());
}

}  // namespace
}  // namespace tarvo::test
