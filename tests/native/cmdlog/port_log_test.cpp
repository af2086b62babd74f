// A whole direct-port flash with the command log, against the SPI commands
// the chip saw: one line per window transaction and engine command, never
// one per register access, no image bytes.
#include <gtest/gtest.h>

#include "../ports_flash/flash_rig.h"
#include "log_file.h"
#include "os/command_log.h"
#include "ports/serial_flash.h"

namespace tarvo::test {
namespace {

TEST(UpdateLog, DirectPortOneLinePerTransactionAndEngineCommand) {
  TempFolder folder;
  const std::string file = folder.file("port.log");
  std::string error;
  auto log = CommandLog::create(file, error);
  ASSERT_TRUE(log) << error;
  ScopedCommandLog active(log.get());
  const sim::FlashChip& chip = *sim::findFlashChip(std::string_view("MX25L4005"));
  FlashRig rig(chip);
  const std::vector<uint8_t> image = testImage(0x10000);
  ASSERT_EQ(rig.flash(image), kSerialFlashOk);

  const std::string text = readText(file);
  std::vector<std::string> spi, engine, packets;
  for (const Logged& c : loggedCommands(text)) {
    const auto& f = c.fields;
    EXPECT_EQ(f[kPath], "port");
    EXPECT_EQ(f[kDrive], "170h/1");
    if (f[kCommand].rfind("spi:", 0) == 0) spi.push_back(f[kCommand].substr(4, 2));
    else if (f[kCommand].rfind("ata:", 0) == 0) engine.push_back(f[kCommand].substr(4));
    else packets.push_back(f[kCommand]);
  }
  // Every SPI command the program sent is one transaction line, with its
  // opcode. (The two fixtures each have a catalogueChip of their own, so
  // these tests look chips up in the catalogue directly.) The chip saw one more: the drive's own read of its whole flash
  // when it restarts on leaving flash mode.
  ASSERT_EQ(spi.size() + 1, rig.spi.commands.size());
  EXPECT_EQ(rig.spi.commands.back()[0], 0x03);
  EXPECT_EQ(rig.spi.commands.back().size(), 4 + size_t(chip.size));
  for (size_t i = 0; i < spi.size(); ++i) EXPECT_EQ(spi[i], hex(rig.spi.commands[i][0])) << i;
  // Flash mode entered once and left once; the packets are the drive's own
  // commands before it (test unit ready, the unlock).
  EXPECT_EQ(engine, (std::vector<std::string>{"80", "81"}));
  EXPECT_FALSE(packets.empty());
  // Far fewer lines than register accesses.
  EXPECT_LT(logLines(text).size() * 100, rig.sys.ports().accesses());
  EXPECT_FALSE(holdsImageBytes(text, image));
  expectSizeBound(text, image.size());
}

}  // namespace
}  // namespace tarvo::test
