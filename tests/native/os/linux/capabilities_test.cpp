#include "os/linux/capabilities.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace tarvo {
namespace {

const char kHead[] =
    "Name:\tcat\nUmask:\t0022\nState:\tR (running)\nUid:\t0\t0\t0\t0\n"
    "CapInh:\t0000000000000000\nCapPrm:\t000001ffffffffff\n";
const char kTail[] = "CapBnd:\t000001ffffffffff\nCapAmb:\t0000000000000000\nNoNewPrivs:\t0\n";

struct CapCase {
  const char* name;
  std::string text;
  std::optional<uint64_t> expect;
  bool rawIo;
};
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class CapEff : public ::testing::TestWithParam<CapCase> {};

TEST_P(CapEff, ParsesTheEffectiveSet) {
  const CapCase& c = GetParam();
  const std::optional<uint64_t> set = parseEffectiveCapabilities(c.text);
  EXPECT_EQ(set, c.expect);
  EXPECT_EQ(set && hasCapability(*set, kCapSysRawio), c.rawIo);
}

std::string status(const std::string& capEffLine) { return kHead + capEffLine + kTail; }

INSTANTIATE_TEST_SUITE_P(
    Cases, CapEff,
    ::testing::Values(
        CapCase{"Root", status("CapEff:\t000001ffffffffff\n"), 0x1ffffffffffull, true},
        CapCase{"Unprivileged", status("CapEff:\t0000000000000000\n"), 0ull, false},
        CapCase{"RawIoOnly", status("CapEff:\t0000000000020000\n"), 0x20000ull, true},
        CapCase{"EverythingButRawIo", status("CapEff:\t000001fffffdffff\n"), 0x1fffffdffffull, false},
        CapCase{"UpperCaseHex", status("CapEff:\t00000000000A0000\n"), 0xa0000ull, true},
        CapCase{"SpacesAndCrLf", status("CapEff:   0000000000020000  \r\n"), 0x20000ull, true},
        CapCase{"LastLineWithoutNewline", std::string(kHead) + "CapEff:\t0000000000020000", 0x20000ull, true},
        // The permitted set is not the effective one.
        CapCase{"Missing", std::string(kHead) + kTail, std::nullopt, false},
        CapCase{"Empty", status("CapEff:\t\n"), std::nullopt, false},
        CapCase{"NotHex", status("CapEff:\t00000000000g0000\n"), std::nullopt, false},
        CapCase{"TooWide", status("CapEff:\t10000000000000000\n"), std::nullopt, false},
        CapCase{"KeyMustStartTheLine", status("XCapEff:\t0000000000020000\n"), std::nullopt, false},
        CapCase{"NoText", "", std::nullopt, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Capabilities, BitsOutsideTheSetAreNeverHeld) {
  EXPECT_FALSE(hasCapability(~0ull, -1));
  EXPECT_FALSE(hasCapability(~0ull, 64));
  EXPECT_TRUE(hasCapability(1ull << 63, 63));
}

}  // namespace
}  // namespace tarvo
