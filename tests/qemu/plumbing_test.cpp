// Plumbing of the guest: the kernel lists both IDE CD-ROMs, a node opens
// without a disc, and SG_IO carries CDBs to QEMU's drives and their sense back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "sg_io.h"

namespace tarvo::qemu {
namespace {

const std::vector<uint8_t> kInquiry{0x12, 0, 0, 0, 96, 0};
const std::vector<uint8_t> kTestUnitReady{0, 0, 0, 0, 0, 0};

std::string text(const SgReply& r, size_t from, size_t length) {
  std::string s(reinterpret_cast<const char*>(r.data.data()) + from, length);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// TEST UNIT READY until the power-on unit attention is gone (bounded).
SgReply settledTestUnitReady(int fd) {
  SgReply r;
  for (int i = 0; i < 10; ++i) {
    r = sgNoData(fd, kTestUnitReady);
    if (r.senseKey != 0x06) break;
  }
  return r;
}

TEST(GuestPlumbing, BothCdromsAnswerInquiryAndOnlyTheEmptyOneLacksAMedium) {
  auto nodes = cdromNodes();
  ASSERT_EQ(nodes.size(), 2u) << "the machine has two IDE CD-ROMs";
  int withDisc = 0, withoutDisc = 0;
  for (const auto& node : nodes) {
    SCOPED_TRACE(node);
    int fd = openDrive(node);
    ASSERT_GE(fd, 0) << "O_NONBLOCK open must work with or without a disc";
    SgAddress address;
    ASSERT_TRUE(scsiAddress(fd, address));
    SgReply inquiry = sgIn(fd, kInquiry, 96);
    ASSERT_EQ(inquiry.ioctlResult, 0) << inquiry.error;
    EXPECT_EQ(inquiry.status, 0);
    EXPECT_EQ(inquiry.data[0] & 0x1F, 0x05) << "peripheral type: CD/DVD";
    EXPECT_EQ(text(inquiry, 8, 8), "QEMU");
    EXPECT_EQ(text(inquiry, 16, 16), "QEMU DVD-ROM");
    SgReply ready = settledTestUnitReady(fd);
    ASSERT_EQ(ready.ioctlResult, 0);
    if (ready.status == 0) {
      ++withDisc;
    } else {
      EXPECT_EQ(ready.status, 0x02) << "CHECK CONDITION";
      EXPECT_EQ(ready.senseKey, 0x02);
      EXPECT_EQ(ready.asc, 0x3A);
      ++withoutDisc;
    }
    std::printf("%s: %d:%d:%d:%d \"%s\" \"%s\" \"%s\" %s\n", node.c_str(), address.host, address.channel,
                address.id, address.lun, text(inquiry, 8, 8).c_str(), text(inquiry, 16, 16).c_str(),
                text(inquiry, 32, 4).c_str(), ready.status == 0 ? "disc" : "no disc");
    ::close(fd);
  }
  EXPECT_EQ(withDisc, 1);
  EXPECT_EQ(withoutDisc, 1);
}

}  // namespace
}  // namespace tarvo::qemu
