#include "sim/flash/flash_catalogue.h"

#include <vector>

namespace tarvo::sim {

EraseRegion FlashChip::sectorAt(uint32_t address, uint32_t* start) const {
  uint32_t base = 0;
  for (const EraseRegion& r : sectors) {
    if (r.size == 0) break;
    const uint64_t end = uint64_t(base) + uint64_t(r.size) * r.count;
    if (address < end) {
      const uint32_t s = base + (address - base) / r.size * r.size;
      if (start) *start = s;
      return {r.size, 1};
    }
    base = uint32_t(end);
  }
  if (start) *start = 0;
  return {};
}

const IdReply* FlashChip::idReply(uint8_t opcode) const {
  for (const IdReply& r : ids)
    if (r.count != 0 && r.opcode == opcode) return &r;
  return nullptr;
}

uint32_t FlashChip::eraseSize(uint8_t opcode, bool* known) const {
  for (const EraseOp& e : eraseOps) {
    if (e.opcode != 0 && e.opcode == opcode) {
      *known = true;
      return e.size;
    }
  }
  *known = false;
  return 0;
}

namespace {

constexpr uint32_t K = 1024;

// Block protection that doubles the protected top area with every step of the
// block-protect value, from `level1` bytes up to the whole array.
std::array<uint32_t, 16> doubling(uint32_t size, uint32_t level1) {
  std::array<uint32_t, 16> t{};
  for (unsigned v = 1; v < 8; ++v) {
    const uint64_t bytes = uint64_t(level1) << (v - 1);
    t[v] = bytes >= size ? size : uint32_t(bytes);
  }
  for (unsigned v = 8; v < 16; ++v) t[v] = t[v & 7];  // the highest bit, where present, repeats the pattern
  return t;
}

IdReply rems(uint8_t maker, uint8_t device) {  // 90h, 3 address bytes, maker/device alternating
  return {0x90, 3, 2, {maker, device}, true, true};
}
IdReply res(uint8_t id) { return {0xAB, 3, 1, {id}, true, false}; }  // ABh, 3 dummy bytes, ID repeated
IdReply jedec(uint8_t maker, uint8_t type, uint8_t capacity) {
  return {0x9F, 0, 3, {maker, type, capacity}, false, false};
}

// SST39 family (SST39SF040 datasheet): byte program 14 us, sector and block erase
// 18 ms, chip erase 70 ms, all typical.
FlashChip sst39(std::string_view name, std::string_view source, uint8_t maker, uint8_t device,
                uint32_t size, uint32_t programUs = 14, uint32_t sectorUs = 18000,
                uint32_t chipUs = 70000) {
  FlashChip c;
  c.name = name;
  c.source = source;
  c.maker = maker;
  c.device = device;
  c.kind = FlashKind::ParallelSector;
  c.family = FlashFamily::Sst39;
  c.size = size;
  c.sectors = {EraseRegion{4 * K, size / (4 * K)}};
  c.blockSize = size >= 64 * K ? 64 * K : 0;
  c.unlock1 = 0x5555;
  c.unlock2 = 0x2AAA;
  c.unlockMask = 0x7FFF;
  c.programUs = programUs;
  c.sectorEraseUs = sectorUs;
  c.blockEraseUs = sectorUs;
  c.chipEraseUs = chipUs;
  return c;
}

// AMD-style family (AM29LV008B datasheet): 555h/2AAh, byte program 9 us, sector
// erase 0.7 s typical; the chip erase time is each datasheet's own.
FlashChip amd(std::string_view name, std::string_view source, uint8_t maker, uint8_t device,
              uint32_t size, std::array<EraseRegion, 4> sectors, uint32_t chipUs) {
  FlashChip c;
  c.name = name;
  c.source = source;
  c.maker = maker;
  c.device = device;
  c.kind = FlashKind::ParallelSector;
  c.family = FlashFamily::AmdStyle;
  c.size = size;
  c.sectors = sectors;
  c.unlock1 = 0x555;
  c.unlock2 = 0x2AA;
  c.unlockMask = 0x7FF;
  c.programUs = 9;
  c.sectorEraseUs = 700000;
  c.chipEraseUs = chipUs;
  return c;
}

// Boot-sector layouts of the AMD-style 8-bit parts: 16K, 8K, 8K, 32K, then 64K sectors.
std::array<EraseRegion, 4> bottomBoot(uint32_t size) {
  return {EraseRegion{16 * K, 1}, EraseRegion{8 * K, 2}, EraseRegion{32 * K, 1},
          EraseRegion{64 * K, size / (64 * K) - 1}};
}
std::array<EraseRegion, 4> topBoot(uint32_t size) {
  return {EraseRegion{64 * K, size / (64 * K) - 1}, EraseRegion{32 * K, 1}, EraseRegion{8 * K, 2},
          EraseRegion{16 * K, 1}};
}
std::array<EraseRegion, 4> uniform(uint32_t unit, uint32_t size) { return {EraseRegion{unit, size / unit}}; }

// Page-write family (W29C040 datasheet): software data protection, a page load
// ends 200 us after the last byte, the page write cycle takes 5 ms typical, the
// chip erase 50 ms.
FlashChip pageWrite(std::string_view name, std::string_view source, uint8_t maker, uint8_t device,
                    uint32_t size, uint32_t page, uint32_t writeUs = 5000, uint32_t chipUs = 50000) {
  FlashChip c;
  c.name = name;
  c.source = source;
  c.maker = maker;
  c.device = device;
  c.kind = FlashKind::PageWrite;
  c.family = FlashFamily::PageWriteSdp;
  c.size = size;
  c.sectors = {EraseRegion{page, size / page}};
  c.pageSize = page;
  c.unlock1 = 0x5555;
  c.unlock2 = 0x2AAA;
  c.unlockMask = 0x7FFF;
  c.sixByteIdEntry = true;
  c.programUs = writeUs;
  c.chipEraseUs = chipUs;
  c.byteLoadWindowUs = 200;
  return c;
}

// Serial chips with WREN, 02h page program of 256 bytes and non-volatile block
// protection bits that leave the factory cleared (MX25L4005 and M25P16 datasheets).
FlashChip spi(std::string_view name, std::string_view source, uint8_t maker, uint8_t device,
              uint32_t size, std::array<IdReply, 4> ids, std::array<EraseOp, 5> erase,
              uint32_t pageUs, uint32_t sectorUs, uint32_t blockUs, uint32_t chipUs,
              uint32_t statusUs, uint8_t bpBits, uint32_t protectLevel1) {
  FlashChip c;
  c.name = name;
  c.source = source;
  c.maker = maker;
  c.device = device;
  c.kind = FlashKind::Serial;
  c.family = FlashFamily::SpiJedec;
  c.size = size;
  uint32_t smallest = size;
  for (const EraseOp& e : erase)
    if (e.opcode != 0 && e.size != 0 && e.size < smallest) smallest = e.size;
  c.sectors = uniform(smallest, size);
  c.pageSize = 256;
  c.ids = ids;
  c.eraseOps = erase;
  c.statusWrite = StatusWriteRule::NeedsWel;
  c.bpBits = bpBits;
  c.powerUpStatus = 0;
  c.writableStatus = uint8_t(0x80 | (((1u << bpBits) - 1) << 2));
  c.protectedTop = doubling(size, protectLevel1);
  c.programUs = pageUs;
  c.sectorEraseUs = sectorUs;
  c.blockEraseUs = blockUs;
  c.chipEraseUs = chipUs;
  c.statusWriteUs = statusUs;
  return c;
}

// SST25LF0x0A family (SST25LF040A datasheet): Read-ID 90h or ABh with address,
// 02h byte program 14 us, AFh AAI one byte per command, 20h 4 KiB sector and 52h
// 32 KiB block erase 18 ms, 60h chip erase 70 ms, WRSR only right after EWSR,
// BP1 and BP0 set at power-up (upper 1/4, 1/2, all).
FlashChip sstByteAai(std::string_view name, uint8_t device, uint32_t size) {
  FlashChip c;
  c.name = name;
  c.source = "SST25LF040A datasheet";
  c.maker = 0xBF;
  c.device = device;
  c.kind = FlashKind::Serial;
  c.family = FlashFamily::SpiSstByteAai;
  c.size = size;
  c.sectors = uniform(4 * K, size);
  c.pageSize = 1;
  c.ids = {rems(0xBF, device), IdReply{0xAB, 3, 2, {0xBF, device}, true, true}};
  c.eraseOps = {EraseOp{0x20, 4 * K}, EraseOp{0x52, 32 * K}, EraseOp{0x60, 0}};
  c.aai = AaiMode::Byte;
  c.aaiOpcode = 0xAF;
  c.byteProgramOnly = true;
  c.statusWrite = StatusWriteRule::NeedsEwsr;
  c.bpBits = 2;
  c.powerUpStatus = 0x0C;
  c.volatileStatus = true;
  c.writableStatus = 0x8C;
  c.aaiStatusBit = true;
  c.protectedTop = doubling(size, size / 4);
  c.programUs = 14;
  c.sectorEraseUs = 18000;
  c.blockEraseUs = 18000;
  c.chipEraseUs = 70000;
  return c;
}

// SST25VF0xxB family (SST25VF016B datasheet): ADh AAI word program (two bytes per
// command), 02h byte program 7 us, 20h/52h/D8h erase 18 ms, 60h/C7h chip erase
// 35 ms, 9Fh JEDEC ID BFh 25h xx, WRSR after EWSR or WREN, BP2..BP0 set at
// power-up (status 1Ch); BP protects from the upper 64 KiB, doubling to all.
FlashChip sstWordAai(std::string_view name, uint8_t device, uint32_t size) {
  FlashChip c;
  c.name = name;
  c.source = "SST25VF016B datasheet";
  c.maker = 0xBF;
  c.device = device;
  c.kind = FlashKind::Serial;
  c.family = FlashFamily::SpiSstWordAai;
  c.size = size;
  c.sectors = uniform(4 * K, size);
  c.pageSize = 1;
  c.ids = {rems(0xBF, device), IdReply{0xAB, 3, 2, {0xBF, device}, true, true}, jedec(0xBF, 0x25, device)};
  c.eraseOps = {EraseOp{0x20, 4 * K}, EraseOp{0x52, 32 * K}, EraseOp{0xD8, 64 * K}, EraseOp{0x60, 0},
                EraseOp{0xC7, 0}};
  c.aai = AaiMode::Word;
  c.aaiOpcode = 0xAD;
  c.byteProgramOnly = true;
  c.statusWrite = StatusWriteRule::EwsrOrWel;
  c.bpBits = 4;
  c.powerUpStatus = 0x1C;
  c.volatileStatus = true;
  c.writableStatus = 0xBC;
  c.protectedTop = doubling(size, 64 * K);
  c.programUs = 7;
  c.sectorEraseUs = 18000;
  c.blockEraseUs = 18000;
  c.chipEraseUs = 35000;
  return c;
}

// AT25F family (AT25F4096 datasheet): RDID 15h answers 1Fh and the device code,
// 52h erases a sector, 62h the chip, 02h programs up to 256 bytes.
FlashChip at25f(std::string_view name, uint8_t device, uint32_t size, uint32_t sector) {
  FlashChip c;
  c.name = name;
  c.source = "AT25F4096 datasheet";
  c.maker = 0x1F;
  c.device = device;
  c.kind = FlashKind::Serial;
  c.family = FlashFamily::SpiAtmelAt25f;
  c.size = size;
  c.sectors = uniform(sector, size);
  c.pageSize = 256;
  c.ids = {IdReply{0x15, 0, 2, {0x1F, device}, false, false}};
  c.eraseOps = {EraseOp{0x52, sector}, EraseOp{0x62, 0}};
  c.bpBits = 3;
  c.writableStatus = 0x9C;
  c.protectedTop = doubling(size, size / 8);
  c.programUs = 2500;
  c.sectorEraseUs = 1100000;
  c.chipEraseUs = 4200000;
  c.statusWriteUs = 10000;
  return c;
}

// Codes that the program's tables carry with no real chip behind them. They
// answer REMS (90h) and RES (ABh) with maker and device and behave like the
// common serial chips; their sizes are the tables' own.
FlashChip genericSpi(std::string_view name, uint8_t maker, uint8_t device, uint32_t size,
                     uint32_t sector) {
  FlashChip c = spi(name, "none (generic)", maker, device, size,
                    {rems(maker, device), IdReply{0xAB, 3, 2, {maker, device}, true, true}},
                    {EraseOp{0x20, sector}, EraseOp{0xD8, sector > 64 * K ? sector : 64 * K},
                     EraseOp{0x60, 0}, EraseOp{0xC7, 0}},
                    1500, 60000, 700000, 4000000, 10000, 0, 0);
  c.sectors = uniform(sector, size);
  c.family = FlashFamily::SpiGeneric;
  c.generic = true;
  return c;
}

std::vector<FlashChip> build() {
  std::vector<FlashChip> v;
  // --- parallel, SST39 family ---
  v.push_back(sst39("SST39SF512", "SST39SF512 datasheet", 0xBF, 0xB4, 64 * K));
  v.push_back(sst39("SST39SF010A", "SST39SF010A datasheet", 0xBF, 0xB5, 128 * K));
  v.push_back(sst39("SST39SF020A", "SST39SF020A datasheet", 0xBF, 0xB6, 256 * K));
  v.push_back(sst39("SST39SF040", "SST39SF040 datasheet", 0xBF, 0xB7, 512 * K));
  v.push_back(sst39("SST39VF512", "SST39VF512 datasheet", 0xBF, 0xD4, 64 * K));
  v.push_back(sst39("SST39VF010", "SST39VF010 datasheet", 0xBF, 0xD5, 128 * K));
  v.push_back(sst39("SST39VF020", "SST39VF020 datasheet", 0xBF, 0xD6, 256 * K));
  v.push_back(sst39("SST39VF040", "SST39VF040 datasheet", 0xBF, 0xD7, 512 * K));
  v.push_back(sst39("SST39VF080", "SST39VF080 datasheet", 0xBF, 0xD8, 1024 * K));
  // W39L020: 4 KiB pages in 64 KiB sectors; its datasheet gives only maxima
  // (byte 50 us, page and sector erase 25 ms, chip erase 100 ms).
  v.push_back(sst39("W39L020", "W39L020 datasheet (maxima)", 0xDA, 0xB5, 256 * K, 50, 25000, 100000));
  v.push_back(sst39("W39L040", "W39L020 datasheet (maxima)", 0xDA, 0xB6, 512 * K, 50, 25000, 100000));
  v.push_back(sst39("PM39LV010", "Pm39LV010 datasheet (layout); times of the family", 0x9D, 0x1C, 128 * K));
  v.push_back(sst39("PM39LV040", "Pm39LV040 datasheet (layout); times of the family", 0x9D, 0x3E, 512 * K));

  // --- parallel, AMD-style family ---
  v.push_back(amd("AM29LV008BB", "AM29LV008B datasheet", 0x01, 0x37, 1024 * K, bottomBoot(1024 * K), 14000000));
  v.push_back(amd("AM29LV008BT", "AM29LV008B datasheet", 0x01, 0x3E, 1024 * K, topBoot(1024 * K), 14000000));
  v.push_back(amd("AM29LV040B", "AM29LV040B datasheet", 0x01, 0x4F, 512 * K, uniform(64 * K, 512 * K), 11000000));
  v.push_back(amd("MX29LV008B", "MX29LV008 datasheet", 0xC2, 0x37, 1024 * K, bottomBoot(1024 * K), 14000000));
  v.push_back(amd("MX29LV008T", "MX29LV008 datasheet", 0xC2, 0x3E, 1024 * K, topBoot(1024 * K), 14000000));
  v.push_back(amd("MX29LV081", "MX29LV081 datasheet", 0xC2, 0x38, 1024 * K, uniform(64 * K, 1024 * K), 14000000));
  v.push_back(amd("MX29LV040", "MX29LV040 datasheet", 0xC2, 0x4F, 512 * K, uniform(64 * K, 512 * K), 5600000));
  v.push_back(amd("MX29LV004B", "MX29LV004 datasheet", 0xC2, 0xB6, 512 * K, bottomBoot(512 * K), 8000000));
  v.push_back(amd("MX29LV004T", "MX29LV004 datasheet", 0xC2, 0xB5, 512 * K, topBoot(512 * K), 8000000));
  v.push_back(amd("A29L004T", "A29L004 datasheet", 0x37, 0x34, 512 * K, topBoot(512 * K), 8000000));
  v.push_back(amd("A29L004U", "A29L004 datasheet", 0x37, 0xB5, 512 * K, bottomBoot(512 * K), 8000000));
  v.push_back(amd("A29002T", "A29002 datasheet", 0x37, 0x8C, 256 * K, topBoot(256 * K), 4000000));
  v.push_back(amd("A29002U", "A29002 datasheet", 0x37, 0x0D, 256 * K, bottomBoot(256 * K), 4000000));
  v.push_back(amd("AM29F040B", "AM29F040B datasheet", 0x01, 0xA4, 512 * K, uniform(64 * K, 512 * K), 8000000));
  v.push_back(amd("MX29F040", "MX29F040 datasheet", 0xC2, 0xA4, 512 * K, uniform(64 * K, 512 * K), 8000000));

  // --- parallel, page-write family ---
  v.push_back(pageWrite("W29C040", "W29C040 datasheet", 0xDA, 0x46, 512 * K, 256));
  v.push_back(pageWrite("W29C020", "W29C020 datasheet", 0xDA, 0x45, 256 * K, 128));
  v.push_back(pageWrite("W29C011A", "W29EE011 datasheet", 0xDA, 0xC1, 128 * K, 128));
  v.push_back(pageWrite("W29C512A", "W29EE512 datasheet", 0xDA, 0xC8, 64 * K, 128));
  v.push_back(pageWrite("SST29EE010", "SST29EE010 datasheet", 0xBF, 0x07, 128 * K, 128, 5000, 20000));
  v.push_back(pageWrite("SST29EE512", "SST29EE512 datasheet", 0xBF, 0x5D, 64 * K, 128, 5000, 20000));
  v.push_back(pageWrite("AT29C010A", "AT29C010A datasheet", 0x1F, 0xD5, 128 * K, 128));
  v.push_back(pageWrite("AT29C512", "AT29C512 datasheet", 0x1F, 0x5D, 64 * K, 128));

  // --- serial, SST ---
  v.push_back(sstByteAai("SST25VF512A", 0x48, 64 * K));
  v.push_back(sstByteAai("SST25VF010A", 0x49, 128 * K));
  v.push_back(sstByteAai("SST25LF020A", 0x43, 256 * K));
  v.push_back(sstByteAai("SST25LF040A/SST25VF040", 0x44, 512 * K));
  v.push_back(sstByteAai("SST25LF080A", 0x80, 1024 * K));
  v.push_back(sstWordAai("SST25VF040B", 0x8D, 512 * K));
  v.push_back(sstWordAai("SST25VF080B", 0x8E, 1024 * K));
  v.push_back(sstWordAai("SST25VF016B", 0x41, 2048 * K));

  // --- serial, JEDEC page-program chips ---
  const EraseOp se20{0x20, 4 * K}, be64{0xD8, 64 * K}, ce60{0x60, 0}, ceC7{0xC7, 0};
  // Macronix (MX25L4005 datasheet): page 1.4 ms, 4 KiB sector 60 ms, 64 KiB block 1 s, WRSR 5 ms.
  v.push_back(spi("MX25L1005", "MX25L1005 datasheet", 0xC2, 0x10, 128 * K,
                  {rems(0xC2, 0x10), res(0x10), jedec(0xC2, 0x20, 0x11)}, {se20, be64, ce60, ceC7},
                  1400, 60000, 1000000, 1500000, 5000, 2, 64 * K));
  v.push_back(spi("MX25L2005", "MX25L2005 datasheet", 0xC2, 0x11, 256 * K,
                  {rems(0xC2, 0x11), res(0x11), jedec(0xC2, 0x20, 0x12)}, {se20, be64, ce60, ceC7},
                  1400, 60000, 1000000, 2000000, 5000, 2, 64 * K));
  v.push_back(spi("MX25L4005", "MX25L4005 datasheet", 0xC2, 0x12, 512 * K,
                  {rems(0xC2, 0x12), res(0x12), jedec(0xC2, 0x20, 0x13)}, {se20, be64, ce60, ceC7},
                  1400, 60000, 1000000, 3500000, 5000, 3, 64 * K));
  v.push_back(spi("MX25L8005", "MX25L8005 datasheet", 0xC2, 0x13, 1024 * K,
                  {rems(0xC2, 0x13), res(0x13), jedec(0xC2, 0x20, 0x14)}, {se20, be64, ce60, ceC7},
                  1400, 60000, 1000000, 7000000, 5000, 3, 64 * K));
  // MX25L1605 (first version): its 20h sector erase works on 64 KiB sectors.
  v.push_back(spi("MX25L1605", "MX25L1605 datasheet", 0xC2, 0x14, 2048 * K,
                  {rems(0xC2, 0x14), res(0x14), jedec(0xC2, 0x20, 0x15)},
                  {EraseOp{0x20, 64 * K}, be64, ce60, ceC7}, 1400, 1000000, 1000000, 14000000, 5000, 4,
                  64 * K));
  // Winbond W25X (W25X40 datasheet): page 1.5 ms, 4 KiB sector 150 ms, block 1 s, WRSR 10 ms.
  v.push_back(spi("W25X10", "W25X10/20/40/80 datasheet", 0xEF, 0x10, 128 * K,
                  {rems(0xEF, 0x10), res(0x10), jedec(0xEF, 0x30, 0x11)}, {se20, be64, ce60, ceC7},
                  1500, 150000, 1000000, 2000000, 10000, 3, 64 * K));
  v.push_back(spi("W25X20", "W25X10/20/40/80 datasheet", 0xEF, 0x11, 256 * K,
                  {rems(0xEF, 0x11), res(0x11), jedec(0xEF, 0x30, 0x12)}, {se20, be64, ce60, ceC7},
                  1500, 150000, 1000000, 3000000, 10000, 3, 64 * K));
  v.push_back(spi("W25X40", "W25X10/20/40/80 datasheet", 0xEF, 0x12, 512 * K,
                  {rems(0xEF, 0x12), res(0x12), jedec(0xEF, 0x30, 0x13)}, {se20, be64, ce60, ceC7},
                  1500, 150000, 1000000, 4000000, 10000, 3, 64 * K));
  v.push_back(spi("W25X80", "W25X10/20/40/80 datasheet", 0xEF, 0x13, 1024 * K,
                  {rems(0xEF, 0x13), res(0x13), jedec(0xEF, 0x30, 0x14)}, {se20, be64, ce60, ceC7},
                  1500, 150000, 1000000, 8000000, 10000, 3, 64 * K));
  v.push_back(spi("W25P16", "W25P16 datasheet", 0xEF, 0x14, 2048 * K,
                  {rems(0xEF, 0x14), res(0x14), jedec(0xEF, 0x20, 0x15)}, {be64, ce60, ceC7}, 1500,
                  500000, 500000, 16000000, 10000, 3, 64 * K));
  // ST (M25P16 datasheet): page 1.4 ms, 64 KiB sector 1 s, bulk erase C7h only, WRSR 5 ms; no 90h.
  v.push_back(spi("M25P40", "M25P40 datasheet", 0x20, 0x12, 512 * K, {res(0x12), jedec(0x20, 0x20, 0x13)},
                  {be64, ceC7}, 1400, 1000000, 1000000, 4500000, 5000, 3, 64 * K));
  v.push_back(spi("M25P16", "M25P16 datasheet", 0x20, 0x14, 2048 * K, {res(0x14), jedec(0x20, 0x20, 0x15)},
                  {be64, ceC7}, 1400, 1000000, 1000000, 17000000, 5000, 3, 64 * K));
  // EON (EN25P16 datasheet) and Spansion (S25FL016A datasheet): 64 KiB sectors, REMS and RES.
  v.push_back(spi("EN25P16", "EN25P16 datasheet", 0x1C, 0x14, 2048 * K,
                  {rems(0x1C, 0x14), res(0x14), jedec(0x1C, 0x20, 0x15)}, {be64, ce60, ceC7}, 1300,
                  500000, 500000, 17000000, 10000, 3, 64 * K));
  v.push_back(spi("S25FL016A", "S25FL016A datasheet", 0x01, 0x14, 2048 * K,
                  {rems(0x01, 0x14), res(0x14), jedec(0x01, 0x02, 0x14)}, {be64, ce60, ceC7}, 1500,
                  500000, 500000, 16000000, 50000, 3, 64 * K));
  // PMC (Pm25LV040 datasheet): RDID ABh answers maker and device, 90h likewise,
  // D7h erases a 4 KiB sector, D8h a block.
  {
    const EraseOp seD7{0xD7, 4 * K};
    auto pmc = [&](std::string_view name, uint8_t device, uint32_t size, uint32_t block) {
      return spi(name, "Pm25LV040 datasheet", 0x9D, device, size,
                 {rems(0x9D, device), IdReply{0xAB, 3, 2, {0x9D, device}, false, false}},
                 {seD7, se20, EraseOp{0xD8, block}, ce60, ceC7}, 1500, 40000, 80000, 80000, 10000, 3,
                 block);
    };
    v.push_back(pmc("PM25LV010", 0x7C, 128 * K, 32 * K));
    v.push_back(pmc("PM25LV020", 0x7D, 256 * K, 64 * K));
    v.push_back(pmc("PM25LV040", 0x7E, 512 * K, 64 * K));
  }
  // Atmel AT25F: the family the program cannot erase.
  v.push_back(at25f("AT25F1024", 0x60, 128 * K, 32 * K));
  v.push_back(at25f("AT25F2048", 0x63, 256 * K, 64 * K));
  v.push_back(at25f("AT25F4096", 0x64, 512 * K, 64 * K));

  // --- codes without a datasheet behind them ---
  v.push_back(genericSpi("generic 10/10", 0x10, 0x10, 128 * K, 32 * K));
  v.push_back(genericSpi("generic 11/11", 0x11, 0x11, 256 * K, 64 * K));
  v.push_back(genericSpi("generic 12/12", 0x12, 0x12, 512 * K, 64 * K));
  v.push_back(genericSpi("generic 13/13", 0x13, 0x13, 1024 * K, 64 * K));
  v.push_back(genericSpi("generic 00/01", 0x00, 0x01, 512 * K, 4 * K));
  v.push_back(genericSpi("generic 00/02", 0x00, 0x02, 512 * K, 64 * K));
  v.push_back(genericSpi("generic 00/FF", 0x00, 0xFF, 2048 * K, 64 * K));
  v.push_back(genericSpi("generic 6A/BF", 0x6A, 0xBF, 256 * K, 4 * K));
  v.push_back(genericSpi("generic 62/07", 0x62, 0x07, 512 * K, 64 * K));
  v.push_back(genericSpi("generic BF/40", 0xBF, 0x40, 1024 * K, 4 * K));
  v.push_back(genericSpi("generic EF/31", 0xEF, 0x31, 256 * K, 4 * K));
  v.push_back(genericSpi("generic EF/32", 0xEF, 0x32, 512 * K, 4 * K));
  v.push_back(genericSpi("generic EF/42", 0xEF, 0x42, 512 * K, 64 * K));
  v.push_back(genericSpi("generic EF/52", 0xEF, 0x52, 512 * K, 64 * K));
  v.push_back(genericSpi("generic 1F/44", 0x1F, 0x44, 512 * K, 4 * K));
  return v;
}

}  // namespace

std::span<const FlashChip> flashCatalogue() {
  static const std::vector<FlashChip> chips = build();
  return chips;
}

const FlashChip* findFlashChip(uint8_t maker, uint8_t device) {
  for (const FlashChip& c : flashCatalogue())
    if (c.maker == maker && c.device == device) return &c;
  return nullptr;
}

const FlashChip* findFlashChip(std::string_view name) {
  for (const FlashChip& c : flashCatalogue())
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace tarvo::sim
