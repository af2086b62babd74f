// The backup's files: names safe on Windows and Linux, the side file, the
// CRC-32, saving without overwriting, the failures it reports, and the check
// of the folder the command line names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/command_line.h"
#include "atapi/drive_record.h"
#include "backup_fixture.h"

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;

const BackupDrive kDrive{"MERU", "DVD RW QT-M41B", "UFY1", "1-0-0-0"};
constexpr const char* kBase = "B/MERU_DVD_RW_QT-M41B_UFY1_1-0-0-0_20261213-113005";

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(BackupNames, OnlyCharactersSafeOnWindowsAndLinux) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"MERU", "MERU"},
      {"DVD RW QT-M41B", "DVD_RW_QT-M41B"},
      {"  a/b\\c:d*e?f\"g<h>i|j  ", "a_b_c_d_e_f_g_h_i_j"},
      {"..hidden..", "hidden"},
      {"1.00", "1.00"},
      {"\xC3\x9C" "n\xC3\xAF", "n"},
      {"", "unknown"},
      {"///", "unknown"},
  };
  for (const auto& r : rows) EXPECT_EQ(safeNamePart(r.in), r.out) << r.in;
}

TEST(BackupNames, NameCarriesDriveAddressAndTime) {
  EXPECT_EQ(backupBaseName(kDrive, fixedTime()), "MERU_DVD_RW_QT-M41B_UFY1_1-0-0-0_20261213-113005");
  DriveRecord r{};
  std::snprintf(r.vendor, sizeof r.vendor, "%s", "MERU    ");
  std::snprintf(r.product, sizeof r.product, "%s", "DVD RW QT-M41B  ");
  std::snprintf(r.revision, sizeof r.revision, "%s", "UFY1");
  r.hostAdapter = 1;
  r.target = 1;
  r.ioBase = 0x170;
  r.lun = 1;
  EXPECT_EQ(atapiBackupDrive(r).address, "1-0-1-1");
  EXPECT_EQ(atapiBackupDrive(r).vendor, "MERU");  // padding dropped
  EXPECT_EQ(mtkBackupDrive(r).address, "slot3");
  EXPECT_EQ(portBackupDrive(r).address, "0170-B0");
}

TEST(BackupSink, SavesTheBytesAndASideFileWithoutOverwriting) {
  MemoryBackups backups;
  const std::vector<uint8_t> flash = bytesOf("123456789");
  BackupSink sink = makeBackupSink(kDrive);
  const BackupOutcome first = sink({flash, "reads of 128 bytes", "DA B5 00 01", {}});
  ASSERT_TRUE(first.saved) << first.message;
  EXPECT_EQ(first.message, std::string(kBase) + ".bin");
  EXPECT_EQ(backups.files.at(std::string(kBase) + ".bin"), flash);
  const std::string side = backups.text(std::string(kBase) + ".txt");
  for (const char* line : {"Drive: MERU DVD RW QT-M41B UFY1 at 1-0-0-0\n", "Time: 2026-12-13 11:30:05",
                           "File: MERU_DVD_RW_QT-M41B_UFY1_1-0-0-0_20261213-113005.bin\n",
                           "Read: reads of 128 bytes\n", "Chip: DA B5 00 01\n", "Size: 9 bytes (0x9)\n",
                           "CRC-32: CBF43926\n"})
    EXPECT_NE(side.find(line), std::string::npos) << line << "\n" << side;

  // The same drive within the same second: a numbered name, the first kept.
  const BackupOutcome second = sink({bytesOf("other"), "m", "c", {}});
  ASSERT_TRUE(second.saved);
  EXPECT_EQ(second.message, std::string(kBase) + "-1.bin");
  EXPECT_EQ(backups.files.at(std::string(kBase) + ".bin"), flash);
  EXPECT_TRUE(backupFailures().empty());
}

TEST(BackupSink, FailuresAreReportedAndSayNothingWasWritten) {
  const struct {
    const char* name;
    int writesLeft;
    std::string readFailure;
    std::vector<uint8_t> bytes;
    const char* reason;
  } rows[] = {
      {"ImageFileNotWritten", 0, "", {1, 2, 3}, "the backup file B/"},
      {"SideFileNotWritten", 1, "", {1, 2, 3}, "the backup's description B/"},
      {"ReadStoppedHalfWay", -1, "the flash read stopped at 0x100 of 0x200", {}, "stopped at 0x100 of 0x200"},
      {"NothingRead", -1, "", {}, "nothing was read"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    MemoryBackups backups;
    backups.writesLeft = r.writesLeft;
    std::vector<std::string> told;
    BackupSink sink = makeBackupSink(kDrive, [&](const std::string& text) { told.push_back(text); });
    const BackupOutcome o = sink({r.bytes, "m", "c", r.readFailure});
    EXPECT_FALSE(o.saved);
    EXPECT_NE(o.message.find(r.reason), std::string::npos) << o.message;
    const std::vector<std::string> failures = backupFailures();
    ASSERT_EQ(failures.size(), 1u);
    const std::string& text = failures[0];
    EXPECT_EQ(text.rfind("Firmware backup of MERU DVD RW QT-M41B UFY1 (1-0-0-0) failed: ", 0), 0u) << text;
    EXPECT_NE(text.find("Nothing was written to this drive."), std::string::npos);
    EXPECT_EQ(told, std::vector<std::string>{text});
  }
}

class BackupFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("tarvo-backup-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(BackupFolder, DiskWriterWritesNewFilesOnly) {
  const std::string path = (root / "a.bin").string();
  EXPECT_TRUE(writeBackupFileToDisk(path, bytesOf("flash")));
  EXPECT_TRUE(backupFileExists(path));
  EXPECT_FALSE(writeBackupFileToDisk(path, bytesOf("other")));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "flash");
  EXPECT_FALSE(writeBackupFileToDisk((root / "missing" / "a.bin").string(), bytesOf("x")));
}

TEST_F(BackupFolder, CheckCreatesAMissingFolderAndRefusesWhatCannotTakeFiles) {
  std::ofstream((root / "file").string()) << "x";
  const struct {
    std::string folder;
    const char* error;  // "" accepted
  } rows[] = {
      {root.string(), ""},
      {(root / "new" / "deeper").string(), ""},
      {(root / "file").string(), "is not a folder"},
      {(root / "file" / "sub").string(), "cannot be created"},
      {"", "no folder given"},
  };
  for (const auto& r : rows) {
    const std::string error = checkBackupFolder(r.folder);
    if (*r.error == '\0') {
      EXPECT_EQ(error, "") << r.folder;
      EXPECT_TRUE(fs::is_directory(r.folder));
      EXPECT_FALSE(fs::exists(fs::path(r.folder) / "tarvo-backup-probe.tmp")) << "the probe stays behind";
    } else {
      EXPECT_NE(error.find(r.error), std::string::npos) << r.folder << ": " << error;
    }
  }
}

TEST(BackupSwitch, TakenOffTheArgumentsAndCheckedOnce) {
  const struct {
    std::vector<std::string> args;
    bool given;
    const char* folder;
    std::vector<std::string> rest;
  } rows[] = {
      {{"/S", "image.bin"}, false, "", {"/S", "image.bin"}},
      {{"/S", "/BACKUP=C:\\Saved firmware", "image.bin"}, true, "C:\\Saved firmware", {"/S", "image.bin"}},
      {{"/backup=one", "/Backup=two"}, true, "two", {}},
      {{"/BACKUP="}, true, "", {}},
      {{"/BACKUPS"}, false, "", {"/BACKUPS"}},
  };
  for (const auto& r : rows) {
    std::vector<std::string> args = r.args;
    std::vector<std::string> checked;
    const BackupSwitch b = takeBackupSwitch(args, [&](const std::string& folder) {
      checked.push_back(folder);
      return folder.empty() ? std::string("refused") : std::string();
    });
    EXPECT_EQ(b.given, r.given);
    EXPECT_EQ(b.folder, r.folder);
    EXPECT_EQ(args, r.rest);
    EXPECT_EQ(checked.size(), r.given ? 1u : 0u);
    EXPECT_EQ(b.error, r.given && *r.folder == '\0' ? "refused" : "");
  }
}

TEST(BackupSwitch, NeverReadAsAnImageFile) {
  std::vector<uint8_t> bytes(pkg::kPackageSize, 0);
  PackageWriter package(PackageWriter::Bytes(bytes.data(), bytes.size()));
  uint16_t imageCount = 0;
  uint8_t plain = 0;
  int reads = 0;
  const CommandLine cl = readCommandLine({"/BACKUP=somewhere"}, package, imageCount, plain,
                                         [&](const std::string&, uint64_t) {
                                           ++reads;
                                           return FileRead{};
                                         });
  EXPECT_FALSE(cl.terminationRequested);
  EXPECT_EQ(reads, 0);
}

}  // namespace
}  // namespace tarvo::test
