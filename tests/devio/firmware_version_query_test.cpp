// The firmware version query against a scripted keyboard.
#include "devio/firmware_version_query.h"

#include <gtest/gtest.h>

#include "fake_hid_backend.h"

namespace {

using devio_test::FakeHidBackend;
using devio_test::interfacePath;

// Builds a 65-byte reply with the version at offset 5; four bytes land at 5 to 8 and the rest
// stays zero. More than 60 bytes would not fit.
std::vector<uint8_t> versionReply(std::vector<uint8_t> version) {
  std::vector<uint8_t> reply(65, 0);
  std::copy(version.begin(), version.end(), reply.begin() + 5);
  return reply;
}

// Pads the leading bytes with zeros to 65, since the comparison is against whole written reports.
std::vector<uint8_t> request(std::vector<uint8_t> firstBytes) {
  firstBytes.resize(65, 0);
  return firstBytes;
}

TEST(FirmwareVersionQuery, SendsBothRequestsAndReadsBytesFiveToEight) {
  FakeHidBackend backend;
  backend.add(interfacePath("vid_0c45&pid_7300&mi_00"));
  devio_test::FakeInterface& keyboard = backend.add(interfacePath("vid_0c45&pid_7300&mi_01"));
  // The first reply is filled with 0xEE, so a version taken from it would read 238.238.238.238.
  // The second gives its bytes in decimal: 0x0A becomes 10 and 0xFF becomes 255.
  keyboard.replies = {std::vector<uint8_t>(65, 0xEE), versionReply({0x01, 0x02, 0x0A, 0xFF})};

  devio::FirmwareVersionQuery query;
  ASSERT_TRUE(query.run(0x7300, 0x0C45, "mi_01"));
  EXPECT_EQ(query.versionText(), "1.2.10.255");
  EXPECT_EQ(keyboard.openCount, 2) << "each exchange opens afresh";
  ASSERT_EQ(keyboard.written.size(), 2u);
  EXPECT_EQ(keyboard.written[0], request({0x00, 0x80, 0x00, 0xA5, 0x5A}));
  EXPECT_EQ(keyboard.written[1], request({0x00, 0x80, 0x01, 0x0D, 0x00}));
}

TEST(FirmwareVersionQuery, NoKeyboardLeavesTheTextEmpty) {
  FakeHidBackend backend;
  devio::FirmwareVersionQuery query;
  EXPECT_FALSE(query.run(0x7300, 0x0C45, ""));
  EXPECT_EQ(query.versionText(), "");
  // With no interface listed, the error must name the vendor text that was searched for.
  EXPECT_NE(query.lastError().find("vid_0c45"), std::string::npos) << query.lastError();
}

TEST(FirmwareVersionQuery, SecondExchangeRunsAfterAFailedFirstAndAFailureKeepsTheText) {
  FakeHidBackend backend;
  devio_test::FakeInterface& keyboard = backend.add(interfacePath("vid_0c45&pid_7300&mi_01"));
  devio::FirmwareVersionQuery query;

  // The nullopt uses up the first read as a time-out, and the second exchange still finds its
  // reply.
  keyboard.replies = {std::nullopt, versionReply({2, 3, 4, 5})};
  ASSERT_TRUE(query.run(0x7300, 0x0C45, ""));
  EXPECT_EQ(query.versionText(), "2.3.4.5");
  EXPECT_EQ(keyboard.written.size(), 2u);

  // The first exchange consumes this single reply, so the second has none and the text must not
  // become 1.1.1.1.
  keyboard.replies = {versionReply({1, 1, 1, 1})};
  EXPECT_FALSE(query.run(0x7300, 0x0C45, "")) << "the second reply times out";
  EXPECT_EQ(query.versionText(), "2.3.4.5");

  // Replies are queued for both exchanges, so the failure can only come from the write that
  // reports 0 bytes.
  keyboard.writeAnswer = 0;
  keyboard.replies = {versionReply({9, 9, 9, 9}), versionReply({9, 9, 9, 9})};
  EXPECT_FALSE(query.run(0x7300, 0x0C45, "")) << "nothing could be written";
  EXPECT_EQ(query.versionText(), "2.3.4.5");
}

}  // namespace
