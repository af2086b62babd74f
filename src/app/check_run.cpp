#include "app/check_run.h"

#include <cstdio>
#include <cstring>

#include "atapi/flash_chip_table.h"
#include "common/bytes.h"
#include "package/settings.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"
#include "update/atapi_download.h"
#include "update/parser.h"

namespace tarvo {

namespace {

// The drive's layout reply (READ FLASH LAYOUT): entry count in bytes 0 and 1,
// the reserved range's start at 2 and its end in the last entry.
constexpr uint32_t kLayoutReply = 128;

std::string text(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

std::string hex(uint32_t value) {
  char t[16];
  std::snprintf(t, sizeof t, "%06Xh", unsigned(value));
  return t;
}

std::string bytesText(uint32_t n) { return std::to_string(n) + " bytes"; }

std::string driveName(const DriveRecord& d) {
  return text(d.vendor, sizeof d.vendor) + " " + text(d.product, sizeof d.product) + " " +
         text(d.revision, sizeof d.revision);
}

std::span<const uint8_t> groupImage(TTarvoMain& w, int group) {
  const PackageView view = w.package().view();
  if (group < 0 || group >= pkg::kGroupCount) return {};
  const uint64_t start = view.imageStart(group), size = view.imageSize(group);
  if (size == 0 || start + size > pkg::kImageAreaSize) return {};
  return view.imageArea().subspan(size_t(start), size_t(size));
}

// The reserved range of a plain commit, as verifyFlash reads it.
std::string reservedRangeText(AtapiDevice& device) {
  if (!device.ReadFlashLayout()) return "unknown (the drive did not answer the layout query)";
  const uint32_t received = std::min(device.transferred(), kLayoutReply);
  const uint8_t* reply = device.InData();
  if (received < 2) return "unknown (the layout reply is too short)";
  const uint32_t n = uint32_t(reply[0]) + reply[1];
  if (n == 0) return "none (the drive reports no reserved range)";
  const uint32_t endOffset = 8 * (n - 1) + 6;
  if (endOffset + 4 > received) return "unknown (the layout reply is cut short)";
  return hex(getBE32(reply + 2)) + ".." + hex(getBE32(reply + endOffset)) + " (kept by the drive's commit)";
}

DriveCheck checkAtapi(TTarvoMain& w, const GlobalSettings& options, const ScsiHostFactory& hosts, int index,
                      const DriveRecord& listed) {
  DriveCheck c;
  c.text = "Drive " + driveName(listed) + " (" + (listed.root[0] ? text(listed.root, 2) : "ATAPI") + ")\n";
  c.text += "  path: ATAPI (SCSI pass-through)\n";
  const std::span<const uint8_t> image = groupImage(w, listed.group);
  c.text += "  image: group " + std::to_string(listed.group) + ", " + bytesText(uint32_t(image.size())) + "\n";
  if (image.empty()) {
    c.text += "  verdict: cannot be updated: the release has no image for this drive\n";
    return c;
  }
  const AtapiPlatform platform = AtapiPlatform::from(w.systemInfo());
  std::unique_ptr<ScsiHost> host = hosts ? hosts(platform) : nullptr;
  if (!host) {
    c.text += "  verdict: cannot be updated: the drive cannot be reached\n";
    return c;
  }
  AtapiDevice device(std::move(host), platform, longRevisionMode ? 1 : 0);
  device.transferSize = int32_t(w.package().view().transferSize());
  if (!device.SelectDrive(int16_t(index))) {
    c.text += "  verdict: cannot be updated: the drive cannot be opened\n";
    return c;
  }
  if (!device.FlashAllowed()) {
    c.text += "  verdict: cannot be updated: " + device.FlashRefusal() + "\n";
    return c;
  }
  const bool whole = options.wholeFlash != 0;
  const uint32_t size = uint32_t(image.size());
  const bool chipNamed = device.ReadFlashId();
  int row = -1;
  if (chipNamed) {
    const uint8_t* id = device.InData();
    row = FindChip(id[0], id[1], id[2], id[3]);
    char t[96];
    std::snprintf(t, sizeof t, "  chip: identification %02X %02X %02X %02X, %s\n", id[0], id[1], id[2], id[3],
                  row < 0 ? "not in the chip table" : ("table row " + std::to_string(row)).c_str());
    c.text += t;
  } else {
    c.text += "  chip: the drive does not name its flash chip\n";
  }
  c.text += "  size: the drive's chip size is not reported on this path; the image is " + bytesText(size) + "\n";

  if (size == kSmallImageSize) {
    c.text += chipNamed ? "  download: banked (128 KiB in 4096-byte pieces, one commit per 64 KiB bank)\n"
                        : "  download: legacy (F2 download in 4096-byte blocks)\n";
    c.updatable = true;
  } else if (isModelDrive(&listed)) {
    c.text += "  download: model-specific (tray opened, download-mode entry, " +
              std::to_string((size + kModelBlockSize - 1) / kModelBlockSize) + " blocks of 16 KiB)\n";
    c.updatable = modelImageAcceptable(image);
    if (!c.updatable) c.text += "  the image fails the model download's checks (its tail or its block count)\n";
  } else {
    if (row >= 0 && ProfileSize(row) > 0) {
      c.text += "  download: profile " + std::to_string(ChipRow(row)->profile) + " uploaded, then the image in " +
                std::to_string(device.transferSize) + "-byte pieces, " +
                (whole ? "whole-flash commit" : "plain commit") +
                (w.package().view().authorTagSwitch() ? ", then the drive handshake" : "") + "\n";
      c.updatable = device.transferSize > 0;
    } else {
      c.text += "  download: profile download, but no profile fits this chip\n";
    }
  }
  c.text += "  kept: " + (whole ? std::string("nothing (whole-flash commit)") : reservedRangeText(device)) + "\n";
  c.text += c.updatable ? "  verdict: can be updated\n" : "  verdict: cannot be updated\n";
  return c;
}

DriveCheck checkOtherPath(TTarvoMain& w, AccessPath path, const DriveRecord& d) {
  DriveCheck c;
  const bool mtk = path == AccessPath::Mtk;
  c.text = "Drive " + driveName(d) + " (" +
           (mtk ? "slot " + std::to_string(d.hostAdapter * 2 + d.target)
                : "port " + hex(d.ioBase).substr(2) + " device " + std::to_string(d.target)) +
           ")\n";
  c.text += mtk ? "  path: MTK driver\n" : "  path: direct port access\n";
  const std::span<const uint8_t> image = groupImage(w, d.group);
  c.text += "  image: group " + std::to_string(d.group) + ", " + bytesText(uint32_t(image.size())) + "\n";
  c.text += "  chip: not identified: the drive names its flash chip only in flash mode, which a check does not "
            "enter\n";
  c.text += mtk ? "  download: the chip row's kind (page or byte program), erase, then the image in 128-byte chunks "
                  "with read-back\n"
                : "  download: the serial family's erase rule and program sequence of the chip found, then a "
                  "read-back\n";
  c.text += "  kept: nothing (the whole image is written)\n";
  c.updatable = !image.empty();
  c.text += c.updatable ? "  verdict: can be updated as far as a check can tell (the chip is checked when flashing)\n"
                        : "  verdict: cannot be updated: the release has no image for this drive\n";
  return c;
}

bool taken(const DriveRecord& d, const GlobalSettings& options) {
  return d.present && d.matched && !(options.unattended && options.skipSameVersion && d.latest != 0);
}

}  // namespace

bool CheckReport::allUpdatable() const {
  if (drives.empty()) return false;
  for (const DriveCheck& d : drives)
    if (!d.updatable) return false;
  return true;
}

std::string CheckReport::text() const {
  std::string t = "Check run: nothing has been written to any drive.\n";
  if (drives.empty()) t += "No drive would be updated.\n";
  for (const DriveCheck& d : drives) t += "\n" + d.text;
  t += allUpdatable() ? "\nEvery chosen drive can be updated.\n" : "\nNot every chosen drive can be updated.\n";
  return t;
}

CheckReport checkDrives(TTarvoMain& w, const ScsiHostFactory& hosts) {
  CheckReport report;
  const PathRecords records = w.pathRecords();
  const GlobalSettings& options = w.settings();
  std::vector<int32_t> chosen;
  if (options.unattended) {
    for (size_t i = 0; i < records.records.size(); ++i) {
      if (!taken(records.records[i], options)) continue;
      const DriveRecord& d = records.records[i];
      chosen.push_back(records.path == AccessPath::Mtk ? d.hostAdapter * 2 + d.target : int32_t(i));
      // One drive per batch on the MTK and direct port paths.
      if (records.path != AccessPath::Atapi || chosen.size() == size_t(kImageSlots)) break;
    }
  } else {
    const int e = w.cboDrives.itemIndex();
    if (e >= 0 && e < kDriveListEntries) {
      const int32_t index = w.entryIndex[size_t(e)];
      const DriveRecord* d = DriveList::recordOf(records, index);
      if (d && d->present && d->matched) chosen.push_back(index);
    }
  }
  for (const int32_t index : chosen) {
    const DriveRecord* d = DriveList::recordOf(records, index);
    if (!d) continue;
    report.drives.push_back(records.path == AccessPath::Atapi ? checkAtapi(w, options, hosts, index, *d)
                                                              : checkOtherPath(w, records.path, *d));
  }
  return report;
}

void runCheck(TTarvoMain& w, const ScsiHostFactory& hosts) {
  const CheckReport report = checkDrives(w, hosts);
  w.exitCode = report.allUpdatable() ? 0 : kExitCheckFailed;
  ui::messageBox(report.text(), ui::application().title(),
                 ui::mbOk | (report.allUpdatable() ? ui::mbIconInformation : ui::mbIconStop));
  w.close();
}

}  // namespace tarvo
