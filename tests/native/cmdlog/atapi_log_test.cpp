// A whole ATAPI update with the command log, against the simulated drives'
// own records: one line per command received, its fields as the drive saw
// them, no image bytes, a bounded size.
#include <gtest/gtest.h>

#include <set>

#include "../update/update_fixture.h"
#include "app/diagnostic_run.h"
#include "atapi/logging_scsi_host.h"
#include "log_file.h"

namespace tarvo::test {
namespace {

TEST(UpdateLog, AtapiOneLinePerCommandAsTheDrivesReceivedThem) {
  TempFolder folder;
  const std::string file = folder.file("atapi.log");
  DiagnosticRun diagnostics;
  UpdateRig rig;
  rig.setOptions({{11, '1'}, {19, '1'}});  // with the read-back verify
  rig.prepareEnvironment = [&diagnostics](StartupEnvironment& env) {
    std::string error;
    ASSERT_TRUE(diagnostics.start(env, error)) << error;
  };
  rig.start({"/LOG=" + file});
  rig.updateEntry(0);
  ASSERT_EQ(std::string(rig.simDrives[0]->revision()), kNewRevision);

  const std::string text = readText(file);
  const auto commands = loggedCommands(text);
  size_t received = 0;
  for (size_t d = 0; d < rig.simDrives.size(); ++d) {
    const std::string root = std::string(1, char('D' + d)) + ":";
    std::vector<Logged> mine;
    for (const Logged& c : commands)
      if (c.fields[kDrive] == root) mine.push_back(c);
    const auto& log = rig.simDrives[d]->log();
    received += log.size();
    ASSERT_EQ(mine.size(), log.size()) << root;
    for (size_t i = 0; i < log.size(); ++i) {
      const sim::CommandRecord& r = log[i];
      const auto& f = mine[i].fields;
      const std::string cdb = loggedCdb(r.cdb.data());
      EXPECT_EQ(f[kPath], "atapi");
      // A folded command shows the kind of its run (opcode and the byte after).
      EXPECT_EQ(mine[i].exact ? f[kCommand] : f[kCommand].substr(0, 4), mine[i].exact ? cdb : cdb.substr(0, 4))
          << root << " #" << i;
      EXPECT_EQ(f[kLength], std::to_string(r.length));
      if (mine[i].exact) {
        EXPECT_EQ(f[kStatus], hex(r.status));
      }
      if (r.status == 0) {
        EXPECT_EQ(f[kOutcome], "good");
        EXPECT_EQ(f[kSense], "-");
      } else {
        EXPECT_EQ(f[kOutcome], "sense");
        EXPECT_EQ(f[kSense], hex(r.key) + "/" + hex(r.asc) + "/" + hex(r.ascq));
      }
    }
  }
  EXPECT_EQ(commands.size(), received);
  // The flash ran on a worker thread: its lines carry a thread of their own.
  std::set<std::string> threads;
  for (const Logged& c : commands) threads.insert(c.fields[kThread]);
  EXPECT_GE(threads.size(), 2u);
  EXPECT_FALSE(holdsImageBytes(text, plainImage()));
  expectSizeBound(text, kImageSize);
}

}  // namespace
}  // namespace tarvo::test
