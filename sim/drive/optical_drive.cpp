// The drive's standard command set (MMC-5, SPC-3), its readiness state machine,
// fault injection and the command log.
#include "sim/drive/optical_drive.h"

#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "os/clock.h"

namespace tarvo::sim {

namespace {

// Space-padded copy of a text into a fixed field.
void putText(uint8_t* field, size_t width, const std::string& text) {
  for (size_t i = 0; i < width; ++i) field[i] = i < text.size() ? uint8_t(text[i]) : uint8_t(' ');
}

}  // namespace

CdbTransfer cdbTransfer(const uint8_t cdb[12]) {
  using D = DataDirection;
  switch (cdb[0]) {
    case 0x03: return {D::In, cdb[4]};
    case 0x12: return {D::In, uint32_t(cdb[3]) << 8 | cdb[4]};
    case 0x4A: return {D::In, getBE16(cdb + 7)};
    case 0x51: return {D::In, getBE16(cdb + 7)};
    case 0x3B: {
      uint32_t n = getBE24(cdb + 6);
      return n ? CdbTransfer{D::Out, n} : CdbTransfer{};
    }
    case 0x3C: return {D::In, getBE24(cdb + 6)};
    case 0xF3: return {D::In, 16};
    case 0xF2: return cdb[1] == 0x03 ? CdbTransfer{D::Out, getBE16(cdb + 8)} : CdbTransfer{};
    case 0xF0: return {D::In, 32};
    case 0xFA: return {D::Out, 16384};
    case 0xDF:
      if (cdb[1] == 0x00 && cdb[2] == 0x0A) return {cdb[3] == 0x01 ? D::Out : D::In, 128};
      if (cdb[1] == 0x11 || cdb[1] == 0x83 || cdb[1] == 0x89) return {D::In, 128};
      return {};
    default: return {};
  }
}

OpticalDrive::OpticalDrive(DriveConfig config) : config_(std::move(config)) {
  vendor_ = config_.vendor;
  product_ = config_.product;
  revision_ = config_.revision;
  flash_.assign(config_.flashSize, 0xFF);
  buffer_.assign(std::max<uint32_t>(config_.flashSize, 0x90000), 0x00);
  trayOpen_ = config_.trayOpen;
  disc_ = config_.discPresent;
  spinning_ = disc_ && !trayOpen_;
  readyAtMs_ = spinning_ ? nowMs() + config_.becomingReadyMs : 0;
  pendingUa_ = config_.unitAttentionAtStart ? 0x29 : 0;
  bgFormat_ = config_.backgroundFormat;
  closeAttemptsToStop_ = config_.closeAttemptsToStop;
  rng_ = config_.seed ? config_.seed : 1;
  if (!config_.requireProfile) config_.requireProfile = config_.flashId.has_value();
}

double OpticalDrive::nowMs() {
  Clock& clock = processClock();
  return double(clock.now()) * 1000.0 / double(clock.frequency());
}

void OpticalDrive::insertDisc() {
  if (disc_) return;
  disc_ = true;
  mediaEvent_ = 2;  // new media
  if (!trayOpen_) {
    pendingUa_ = 0x28;
    spinning_ = true;
    readyAtMs_ = nowMs() + config_.becomingReadyMs;
  }
}

void OpticalDrive::removeDisc() {
  if (!disc_) return;
  disc_ = false;
  spinning_ = false;
  mediaEvent_ = 3;  // media removal
}

void OpticalDrive::pushTray() {
  if (!trayOpen_ || trayStuck_) return;
  trayOpen_ = false;
  if (disc_) {
    pendingUa_ = 0x28;
    spinning_ = true;
    readyAtMs_ = nowMs() + config_.becomingReadyMs;
  }
}

void OpticalDrive::setLocked(bool locked) { locked_ = locked; }
void OpticalDrive::setTrayStuck(bool stuck) { trayStuck_ = stuck; }

void OpticalDrive::setBackgroundFormat(uint8_t status, int closeAttemptsToStop) {
  bgFormat_ = status & 3;
  closeAttemptsToStop_ = closeAttemptsToStop;
  closeAttempts_ = 0;
}

void OpticalDrive::busReset() {
  pendingUa_ = 0x29;
  downloadMode_ = false;
  unlocked_ = false;
}

void OpticalDrive::restartWithFlash(const std::vector<uint8_t>& image) {
  std::fill(flash_.begin(), flash_.end(), 0xFF);
  std::copy_n(image.begin(), std::min(image.size(), flash_.size()), flash_.begin());
  beginRestart();
}

bool OpticalDrive::restarting() { return restartUntilMs_ >= 0 && nowMs() < restartUntilMs_; }

bool OpticalDrive::powerLost() {
  checkPowerReturn();
  return powerLost_;
}

size_t OpticalDrive::countOpcode(uint8_t opcode) const {
  return size_t(std::count_if(log_.begin(), log_.end(),
                              [&](const CommandRecord& r) { return r.cdb[0] == opcode; }));
}

void OpticalDrive::addFault(const FaultRule& rule) { faults_.push_back({rule, 0, 0}); }

const FaultRule* OpticalDrive::matchFault(const uint8_t cdb[12]) {
  for (ActiveFault& f : faults_) {
    const FaultRule& r = f.rule;
    if (r.opcode >= 0 && cdb[0] != r.opcode) continue;
    if (r.byte9 >= 0 && cdb[9] != r.byte9) continue;
    if (r.atCommand && r.atCommand != count_) continue;
    if (r.times && f.fired >= r.times) continue;
    if (f.seen++ < r.skip) continue;
    ++f.fired;
    return &f.rule;
  }
  return nullptr;
}

void OpticalDrive::checkCondition(Command& c, uint8_t key, uint8_t asc, uint8_t ascq) {
  c.reply.status = ScsiReply::kCheckCondition;
  c.reply.sense.fill(0);
  c.reply.sense[0] = 0x70;
  c.reply.sense[2] = key;
  c.reply.sense[7] = 10;
  c.reply.sense[12] = asc;
  c.reply.sense[13] = ascq;
  c.reply.transferred = 0;
}

void OpticalDrive::dataIn(Command& c, const uint8_t* bytes, uint32_t available, uint32_t allocation) {
  uint32_t n = std::min(available, allocation);
  if (c.direction != DataDirection::In || !c.data) n = 0;
  n = std::min(n, c.length);
  if (n) std::memcpy(c.data, bytes, n);
  c.reply.transferred = n;
}

bool OpticalDrive::dataOut(Command& c, uint32_t needed) {
  if (needed == 0) return true;
  if (c.direction != DataDirection::Out || !c.data || c.length < needed) {
    checkCondition(c, 0x05, 0x24, 0x00);  // the data phase does not fit the CDB
    return false;
  }
  c.reply.transferred = needed;
  return true;
}

void OpticalDrive::enterPowerLoss() {
  powerLost_ = true;
  powerBackAtMs_ = nowMs() + config_.powerOffMs;
  restartUntilMs_ = -1;
}

void OpticalDrive::losePower() {
  if (!powerLost_) enterPowerLoss();
}

void OpticalDrive::checkPowerReturn() {
  if (!powerLost_ || nowMs() < powerBackAtMs_) return;
  // Power is back: the main firmware is damaged, so the boot block runs and
  // answers with its own identity.
  powerLost_ = false;
  bootState_ = true;
  vendor_ = "DVDRW";
  product_ = "BOOT";
  revision_ = "0000";
  pendingUa_ = 0x29;
  profileLoaded_ = false;
  dataEnd_ = 0;
  legacyOpen_ = false;
  downloadMode_ = false;
  unlocked_ = false;
  spinning_ = false;
}

void OpticalDrive::beginRestart() {
  ++commits_;
  scanEmbeddedRevision();
  restartUntilMs_ = nowMs() + config_.restartMs;
  pendingUa_ = config_.restartAsc;
  profileLoaded_ = false;
  dataEnd_ = 0;
  legacyOpen_ = false;
  downloadMode_ = false;
  unlocked_ = false;
  haveChallenge_ = havePage_ = false;
  if (disc_ && !trayOpen_) {
    spinning_ = true;
    readyAtMs_ = restartUntilMs_ + config_.becomingReadyMs;
  }
}

bool OpticalDrive::programFlash(uint32_t address, const uint8_t* data, uint32_t length,
                                bool keepReserved) {
  uint32_t end = length;
  bool cut = cutFlashWrite_;
  if (cut) end = length / 2;  // the power fails half way through
  for (uint32_t i = 0; i < end; ++i) {
    uint32_t a = address + i;
    if (a >= flash_.size()) break;
    bool keep = false;
    if (keepReserved)
      for (const auto& [lo, hi] : config_.reservedRanges) keep = keep || (a >= lo && a <= hi);
    if (!keep) flash_[a] = data[i];
  }
  if (cut) {
    // The sector being written when the power failed is left erased.
    for (uint32_t i = end; i < std::min<uint32_t>(length, end + 4096); ++i)
      if (address + i < flash_.size()) flash_[address + i] = 0xFF;
    enterPowerLoss();
    return false;
  }
  return true;
}

void OpticalDrive::scanEmbeddedRevision() {
  // The firmware's standard INQUIRY reply: 05 80 00, response format '2', '1'
  // or '!', additional length 1F, 5B or 8B; revision at reply offset 32. The
  // boot block carries a copy with the product "BOOT", which is skipped.
  const std::vector<uint8_t>& f = flash_;
  for (size_t c = 0; c + 36 <= f.size(); ++c) {
    if (f[c] != 0x05 || f[c + 1] != 0x80 || f[c + 2] != 0x00) continue;
    if (f[c + 3] != '2' && f[c + 3] != '1' && f[c + 3] != '!') continue;
    if (f[c + 4] != 0x1F && f[c + 4] != 0x5B && f[c + 4] != 0x8B) continue;
    std::string product(reinterpret_cast<const char*>(&f[c + 16]), 16);
    while (!product.empty() && (product.back() == ' ' || product.back() == '\0')) product.pop_back();
    if (product == "BOOT") continue;
    revision_.assign(reinterpret_cast<const char*>(&f[c + 32]), 4);
    if (bootState_) {  // a good image again: the main firmware runs
      bootState_ = false;
      vendor_ = config_.vendor;
      product_ = config_.product;
    }
    return;
  }
}

uint8_t OpticalDrive::nextRandom() {
  rng_ = rng_ * 1103515245u + 12345u;
  return uint8_t(rng_ >> 16);
}

ScsiReply OpticalDrive::execute(const uint8_t cdb[12], DataDirection direction, uint8_t* data,
                                uint32_t length) {
  ++count_;
  CommandRecord rec;
  rec.number = count_;
  std::copy(cdb, cdb + 12, rec.cdb.begin());
  rec.direction = direction;
  rec.length = length;
  rec.atSeconds = nowMs() / 1000.0;
  rec.thread = std::this_thread::get_id();

  Command c{cdb, direction, data, length, {}};
  processClock().sleepMs(config_.commandMs);
  checkPowerReturn();
  if (!powerLost_) settleMotion();

  const FaultRule* fault = powerLost_ ? nullptr : matchFault(cdb);
  cutFlashWrite_ = false;
  if (fault && (fault->action == FaultAction::Delay || fault->action == FaultAction::NoResponse))
    processClock().sleepMs(fault->delayMs);

  if (powerLost_ || (fault && fault->action == FaultAction::NoResponse)) {
    c.reply.transportFailed = true;
  } else if (fault && fault->action == FaultAction::Sense) {
    checkCondition(c, fault->key, fault->asc, fault->ascq);
  } else {
    if (fault && fault->action == FaultAction::PowerLoss) cutFlashWrite_ = true;
    dispatch(c);
    if (cutFlashWrite_ && !powerLost_) enterPowerLoss();  // no flash write under way
    if (powerLost_) c.reply = ScsiReply{.transportFailed = true};
    cutFlashWrite_ = false;
    if (fault && fault->action == FaultAction::CorruptData && c.reply.status == ScsiReply::kGood &&
        fault->corruptOffset < c.reply.transferred)
      data[fault->corruptOffset] ^= fault->corruptXor;
  }

  if (!c.reply.transportFailed && cdb[0] != 0x03) lastSense_ = c.reply.sense;
  rec.transportFailed = c.reply.transportFailed;
  rec.status = c.reply.status;
  rec.key = c.reply.senseKey();
  rec.asc = c.reply.asc();
  rec.ascq = c.reply.ascq();
  rec.transferred = c.reply.transferred;
  if (c.readyAtMs >= 0 && rec.key == 0x02 && rec.asc == 0x04) rec.readySeconds = c.readyAtMs / 1000.0;
  rec.endSeconds = nowMs() / 1000.0;
  log_.push_back(rec);
  return c.reply;
}

void OpticalDrive::dispatch(Command& c) {
  const uint8_t op = c.cdb[0];
  if (restarting()) {
    c.readyAtMs = restartUntilMs_;
    // SPC-3 5.11: REQUEST SENSE itself completes with GOOD status and carries
    // NOT READY, LOGICAL UNIT IS IN PROCESS OF BECOMING READY in its data.
    if (op == 0x03) return becomingReadySense(c);
    return checkCondition(c, 0x02, 0x04, 0x01);
  }
  if (pendingUa_ && op != 0x12 && op != 0x03 && op != 0x4A) {
    uint8_t asc = pendingUa_;
    pendingUa_ = 0;
    return checkCondition(c, 0x06, asc, 0x00);
  }
  bool vendor = config_.vendorCommands;
  bool model = config_.modelDownload;
  switch (op) {
    case 0x00: return testUnitReady(c);
    case 0x03: return requestSense(c);
    case 0x12: return inquiry(c);
    case 0x1B: return startStopUnit(c);
    case 0x4A: return eventStatus(c);
    case 0x51: return discInformation(c);
    case 0x5B: return closeTrackSession(c);
    case 0x3B: if (config_.bufferCommands) return writeBuffer(c); break;
    case 0x3C: if (config_.bufferCommands) return readBuffer(c); break;
    case 0xF3: if (vendor) return longRevision(c); break;
    case 0xF2: if (vendor) return legacyDownload(c); break;
    case 0xDF: if (vendor) return vendorDf(c); break;
    case 0xF0: if (model) return modelEntry(c); break;
    case 0xFA: if (model) return modelBlock(c); break;
    default: break;
  }
  checkCondition(c, 0x05, 0x20, 0x00);  // invalid command operation code
}

bool OpticalDrive::mediumReady(Command& c) {
  if (trayOpen_) return checkCondition(c, 0x02, 0x3A, 0x02), false;
  if (!disc_) return checkCondition(c, 0x02, 0x3A, 0x01), false;
  if (nowMs() < readyAtMs_) {
    c.readyAtMs = readyAtMs_;
    return checkCondition(c, 0x02, 0x04, 0x01), false;
  }
  return true;
}

void OpticalDrive::testUnitReady(Command& c) { mediumReady(c); }

void OpticalDrive::becomingReadySense(Command& c) {
  std::array<uint8_t, 18> sense{};
  sense[0] = 0x70;  // current error, fixed format
  sense[2] = 0x02;
  sense[7] = 10;    // additional length
  sense[12] = 0x04;
  sense[13] = 0x01;
  dataIn(c, sense.data(), 18, c.cdb[4]);
}

void OpticalDrive::requestSense(Command& c) {
  dataIn(c, lastSense_.data(), 18, c.cdb[4]);
  lastSense_.fill(0);
}

void OpticalDrive::inquiry(Command& c) {
  if (c.cdb[1] & 0x01) return checkCondition(c, 0x05, 0x24, 0x00);  // no vital product pages
  std::array<uint8_t, 110> r{};
  r[0] = 0x05;  // CD/DVD device
  r[1] = 0x80;  // removable medium
  r[2] = 0x00;
  r[3] = '2';   // response data format 2
  uint32_t standard = std::clamp<uint32_t>(config_.inquiryLength, 36, 96);
  r[4] = uint8_t(standard - 5);
  putText(&r[8], 8, vendor_);
  putText(&r[16], 16, product_);
  putText(&r[32], 4, revision_);
  if (standard > 36) putText(&r[36], 16, config_.vendorSpecific);
  uint32_t available = standard;
  // The flash identification block: control byte 40h asks for the extended
  // reply; bytes 96..103 the signature, 104..105 the block format, 106..109
  // maker, device, 00, platform.
  if (c.cdb[5] == 0x40 && config_.flashIdBlock && config_.flashId && standard == 96) {
    std::memcpy(&r[96], "KORVANEX", 8);
    putBE16(&r[104], config_.flashIdFormat);
    std::copy(config_.flashId->begin(), config_.flashId->end(), &r[106]);
    available = 110;
  }
  dataIn(c, r.data(), available, uint32_t(c.cdb[3]) << 8 | c.cdb[4]);
}

void OpticalDrive::startStopUnit(Command& c) {
  const bool immediate = c.cdb[1] & 0x01;
  const bool loej = c.cdb[4] & 0x02;
  const bool start = c.cdb[4] & 0x01;
  if (!loej) {  // spin the disc up or down
    if (start && disc_ && !trayOpen_ && !spinning_) {
      spinning_ = true;
      readyAtMs_ = nowMs() + config_.becomingReadyMs;
    }
    if (!start) spinning_ = false;
    return;
  }
  if (!start && locked_) return checkCondition(c, 0x02, 0x53, 0x00);
  if (trayOpen_ == !start) {  // already there
    if (start && disc_ && !spinning_) {
      spinning_ = true;
      readyAtMs_ = nowMs() + config_.becomingReadyMs;
    }
    return;
  }
  // The tray moves for trayMoveMs: the command returns when it is done, or at
  // once with the immediate bit (the motion then lands at a later command).
  if (immediate) {
    motionDoneMs_ = nowMs() + config_.trayMoveMs;
    motionOpens_ = !start;
    return;
  }
  processClock().sleepMs(config_.trayMoveMs);
  finishMotion(!start);
}

void OpticalDrive::settleMotion() {
  if (motionDoneMs_ < 0 || nowMs() < motionDoneMs_) return;
  motionDoneMs_ = -1;
  finishMotion(motionOpens_);
}

void OpticalDrive::finishMotion(bool open) {
  if (trayStuck_ || trayOpen_ == open) return;
  trayOpen_ = open;
  if (open) {
    spinning_ = false;
    if (disc_) mediaEvent_ = 1;  // eject request
    return;
  }
  if (disc_) {
    spinning_ = true;
    readyAtMs_ = nowMs() + config_.becomingReadyMs;
    pendingUa_ = 0x28;
    mediaEvent_ = 2;
  }
}

void OpticalDrive::eventStatus(Command& c) {
  if (!(c.cdb[1] & 0x01)) return checkCondition(c, 0x05, 0x24, 0x00);  // polled only
  std::array<uint8_t, 8> r{};
  r[3] = 0x10;  // supported class: media
  if (!(c.cdb[4] & 0x10)) {
    putBE16(&r[0], 2);
    r[2] = 0x80;  // no event available for the classes asked for
    return dataIn(c, r.data(), 4, getBE16(c.cdb + 7));
  }
  putBE16(&r[0], 6);
  r[2] = 0x04;  // media class
  r[4] = mediaEvent_;
  r[5] = uint8_t((trayOpen_ ? 0x01 : 0) | (disc_ ? 0x02 : 0));
  dataIn(c, r.data(), 8, getBE16(c.cdb + 7));
  if (c.reply.transferred >= 5) mediaEvent_ = 0;
}

void OpticalDrive::discInformation(Command& c) {
  if (!mediumReady(c)) return;
  std::array<uint8_t, 34> r{};
  putBE16(&r[0], 32);
  r[2] = 0x1E;  // erasable, last session complete, disc complete
  r[3] = 1;     // first track
  r[4] = 1;     // sessions
  r[5] = 1;
  r[6] = 1;
  r[7] = bgFormat_ & 0x03;  // background format status
  dataIn(c, r.data(), 34, getBE16(c.cdb + 7));
}

void OpticalDrive::closeTrackSession(Command& c) {
  if (!mediumReady(c)) return;
  // Close function 0 on a rewritable disc stops a running background format;
  // this drive needs closeAttemptsToStop requests before it does.
  if ((c.cdb[2] & 0x07) == 0 && bgFormat_ == 2) {
    if (++closeAttempts_ >= closeAttemptsToStop_) bgFormat_ = 1;
  }
}


}  // namespace tarvo::sim
