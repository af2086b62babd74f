// The program's command line: the silent switch "/S" (any letter case), an
// image file that replaces the package's firmware, and the wizard's
// verification arguments "/QVCHECK <entry> <revision>", which are kept for the
// wizard. Anything else (a missing file, one that cannot be opened, one of a
// refused size) asks for termination without a message of its own.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "package/package.h"

namespace tarvo {

// The whole contents of a file, or nothing when it does not exist or cannot
// be read. Files larger than `limit` bytes are reported by size only
// (`contents` empty, `tooLarge` set).
struct FileRead {
  bool exists = false;
  bool readable = false;
  bool tooLarge = false;
  uint64_t length = 0;
  std::vector<uint8_t> contents;
};
using FileReader = std::function<FileRead(const std::string& name, uint64_t limit)>;
// Reads through the standard library (names are UTF-8).
FileRead readFileFromDisk(const std::string& name, uint64_t limit);

// "/S" in any letter case.
bool isSilentSwitch(const std::string& arg);
bool hasSilentSwitch(const std::vector<std::string>& args);

// How many bytes of an image file of `length` bytes whose last 16 bytes are
// `tail` are taken: the whole length when every tail byte is in 33..126, else
// the length rounded down to KiB when that is 128, 256, 320, 512, 1024 or 2048
// KiB. Nothing for files shorter than 16 bytes, larger than the image area or
// of a refused size.
std::optional<uint32_t> imageLengthToUse(uint64_t length, std::span<const uint8_t, 16> tail);

// Scans `image` for an embedded standard INQUIRY reply and writes its revision
// into group 0's new revision. Reads only inside `image`.
void scanImageRevision(PackageWriter& package, std::span<const uint8_t> image);

// The diagnostic switches, off unless given: "/LOG=<file>" (prefix in any
// letter case) writes every command sent to a drive into <file>; "/CHECK"
// runs the check instead of an update: it reports what an update would do and
// sends nothing that writes, erases, commits, unlocks flash mode or restarts.
struct DiagnosticSwitches {
  bool log = false;
  std::string logFile;  // as given; empty when "/LOG=" named no file
  bool check = false;
};
// Takes `arg` into `switches` when it is one of them.
bool readDiagnosticSwitch(const std::string& arg, DiagnosticSwitches& switches);
// The switches among the program's arguments (the two after "/QVCHECK" are
// the wizard's and are never taken).
DiagnosticSwitches diagnosticSwitches(const std::vector<std::string>& args);

struct CommandLine {
  bool silent = false;
  bool terminationRequested = false;
  bool imageAccepted = false;
  uint32_t imageLength = 0;
  // The wizard's verification run: list entry and revision as given.
  bool qvCheck = false;
  std::string qvCheckEntry;
  std::string qvCheckRevision;
  DiagnosticSwitches diagnostics;
};

// Reads the arguments in order. An accepted image file is copied to the start
// of the image area; group 0 then starts at 0 with the length read, imageCount
// becomes 1, `plainImageFlag` is set, the revision is taken from the image and
// every constraint record becomes a placeholder. A refused file changes
// nothing. `imageCount` is the settings field that an accepted file sets.
CommandLine readCommandLine(const std::vector<std::string>& args, PackageWriter& package,
                            uint16_t& imageCount, uint8_t& plainImageFlag,
                            const FileReader& reader = readFileFromDisk);

// "/BACKUP=<folder>" (the name in any letter case): where the drives'
// firmware is saved before each flash. Taken off the arguments by
// takeBackupSwitch before the program reads the rest; the last one wins.
bool isBackupSwitch(const std::string& arg);
struct BackupSwitch {
  bool given = false;
  std::string folder;
  std::string error;  // non-empty: the folder cannot take backups (why)
};
BackupSwitch takeBackupSwitch(std::vector<std::string>& args,
                              const std::function<std::string(const std::string&)>& checkFolder);

// Loads one image file's contents (already read) into the package as above;
// false when refused (nothing changed).
bool loadImageFile(const FileRead& file, PackageWriter& package);

}  // namespace tarvo
