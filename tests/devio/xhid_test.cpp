// Choosing and opening the interface, the 65-byte transfers and the trace
// lines of the HID handle.
#include "devio/xhid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_hid_backend.h"
#include "trace_lines.h"

namespace {

using devio::xHID;
using devio_test::FakeHidBackend;
using devio_test::interfacePath;
using devio_test::traceLines;
using testing::ElementsAre;

// Has the wanted product text but another vendor, so the vendor text alone must rule it out.
const std::string kOtherVendor = interfacePath("vid_046d&pid_7300&mi_00");
// Has the wanted identifiers in upper case; the search is case-sensitive, so this path is not
// chosen.
const std::string kUpperCase = interfacePath("VID_0C45&PID_7300&MI_01");
const std::string kInterface0 = interfacePath("vid_0c45&pid_7300&mi_00");
const std::string kInterface1 = interfacePath("vid_0c45&pid_7300&mi_01");

// One search over the four paths above, where the second match can be made to refuse nothing and
// the first can be made to refuse its open.
struct OpenCase {
  const char* name;
  std::optional<std::string> interfaceText;
  bool firstMatchOpens;
  std::string expectedPath;  // empty: the open fails
};

void PrintTo(const OpenCase& openCase, std::ostream* out) {
  *out << openCase.name;
}

class DeviceOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(DeviceOpen, TakesTheFirstMatchingInterfaceThatOpens) {
  FakeHidBackend backend;
  backend.add(kOtherVendor);
  backend.add(kUpperCase);
  // kInterface0 is the first path that fits the vendor and product. When it refuses to open, the
  // search must go on to kInterface1 instead of giving up.
  backend.add(kInterface0).opens = GetParam().firstMatchOpens;
  backend.add(kInterface1);

  xHID hid;
  EXPECT_EQ(hid.Device_Open(0x7300, 0x0C45, GetParam().interfaceText),
            !GetParam().expectedPath.empty());
  EXPECT_EQ(hid.devicePath(), GetParam().expectedPath);
  EXPECT_EQ(hid.isOpen(), !GetParam().expectedPath.empty());
}

// An absent and an empty interface text both mean no restriction. "MI_01" occurs only in the
// upper-case path, which already fails on vendor and product, so that open finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, DeviceOpen,
    testing::Values(OpenCase{"no_interface_text", std::nullopt, true, kInterface0},
                    OpenCase{"empty_interface_text", std::string(), true, kInterface0},
                    OpenCase{"interface_text", std::string("mi_01"), true, kInterface1},
                    OpenCase{"first_match_refuses", std::nullopt, false, kInterface1},
                    OpenCase{"text_in_upper_case_only", std::string("MI_01"), true, ""},
                    OpenCase{"text_nowhere", std::string("mi_02"), true, ""}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Two kinds of failure give two kinds of message: with no match the searched texts are named, and
// with a match that refuses, the backend's own error is passed on.
TEST(DeviceOpenFailure, NamesWhatWasSearchedOrWhyTheOpenFailed) {
  FakeHidBackend backend;
  xHID hid;
  EXPECT_FALSE(hid.Device_Open(0x7300, 0x0C45, std::string("mi_01")));
  EXPECT_NE(hid.lastError().find("\"pid_7300\", \"vid_0c45\" and \"mi_01\""), std::string::npos)
      << hid.lastError();

  backend.add(kInterface1).opens = false;
  EXPECT_FALSE(hid.Device_Open(0x7300, 0x0C45, std::string("mi_01")));
  EXPECT_EQ(hid.lastError(), kInterface1 + ": permission denied");
}

TEST(DeviceTrace, OpenTransferAndCloseAreTraced) {
  FakeHidBackend backend;
  backend.add(kOtherVendor);
  devio_test::FakeInterface& keyboard = backend.add(kInterface1);
  keyboard.replies.push_back(std::vector<uint8_t>(65, 0x11));
  diag::TraceRing trace;
  xHID hid;
  hid.traceList = &trace;
  hid.traceFlag = true;

  ASSERT_TRUE(hid.Device_Open(0x7300, 0x0C45, std::string("mi_01")));
  xHID::Report report{};
  ASSERT_TRUE(hid.writeReport(report));
  ASSERT_TRUE(hid.readReport(report));
  hid.Device_Close();
  // The second close finds nothing open, and its trace line therefore has no path.
  hid.Device_Close();
  EXPECT_TRUE(hid.Device_Open(0x7300, 0x0C45, std::nullopt));

  const std::vector<std::string> lines = traceLines(trace);
  // Four lines for the open, five for each 65-byte dump, two for the closes and four for the
  // second open. At 16 bytes a line, 65 bytes need four full lines and a fifth with one byte.
  ASSERT_EQ(lines.size(), 4u + 5u + 5u + 2u + 4u);
  // Identifiers are traced as four hexadecimal digits. Each path is traced as it is looked at, so
  // the rejected vendor shows up too, before the path that is opened.
  EXPECT_THAT(
      std::vector<std::string>(lines.begin(), lines.begin() + 4),
      ElementsAre("xHID->Device_Open(PID:7300, VID:0C45, mi_01)", "DevicePath : " + kOtherVendor,
                  "DevicePath : " + kInterface1, "ProductString : Keyboard"));
  EXPECT_EQ(lines[4], "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00");
  EXPECT_EQ(lines[9], "11 11 11 11  11 11 11 11  11 11 11 11  11 11 11 11");
  // Numbering starts at 0, so the fifth row carries the number 4.
  EXPECT_EQ(trace.cellText(4, diag::TraceColumn::Number), "4");
  EXPECT_EQ(trace.cellText(5, diag::TraceColumn::Number), "") << "a continuation line";
  EXPECT_THAT(std::vector<std::string>(lines.begin() + 14, lines.end()),
              ElementsAre("xHID->Device_Close() - > " + kInterface1, "xHID->Device_Close()",
                          "xHID->Device_Open(PID:7300, VID:0C45)", "DevicePath : " + kOtherVendor,
                          "DevicePath : " + kInterface1, "ProductString : Keyboard"));
}

// One handle has the list without the flag, the other the flag without the list. Tracing needs
// both, so the shared ring must stay empty.
TEST(DeviceTrace, NothingIsTracedWithoutTheFlagOrAList) {
  FakeHidBackend backend;
  diag::TraceRing trace;
  xHID unflagged;
  unflagged.traceList = &trace;
  EXPECT_FALSE(unflagged.Device_Open(1, 2, std::nullopt));
  xHID unlisted;
  unlisted.traceFlag = true;
  EXPECT_FALSE(unlisted.Device_Open(1, 2, std::nullopt));
  EXPECT_EQ(trace.rowCount(), 0);
}

TEST(DeviceTransfer, AllSixtyFiveBytesWithinTwoSecondsOrFalse) {
  FakeHidBackend backend;
  devio_test::FakeInterface& keyboard = backend.add(kInterface0);
  xHID hid;
  xHID::Report report{};
  // Before an open, both transfers answer false and do not reach the backend, as the counts at the
  // end confirm.
  EXPECT_FALSE(hid.writeReport(report)) << "nothing is open";
  EXPECT_FALSE(hid.readReport(report));

  ASSERT_TRUE(hid.Device_Open(0x7300, 0x0C45, std::nullopt));
  report[1] = 0x80;
  EXPECT_TRUE(hid.writeReport(report));
  // The fake claims 64 bytes although it was handed 65; a partial write counts as a failure, and
  // the message gives both numbers.
  keyboard.writeAnswer = 64;
  EXPECT_FALSE(hid.writeReport(report));
  EXPECT_NE(hid.lastError().find("64 of 65"), std::string::npos) << hid.lastError();
  // The fake zeroes the buffer's last byte, so the returned count of 64 is what tells this reply
  // from a full one.
  keyboard.replies.push_back(std::vector<uint8_t>(64, 0));
  EXPECT_FALSE(hid.readReport(report)) << "a short reply fails";
  EXPECT_FALSE(hid.readReport(report)) << "no reply: time-out";
  EXPECT_EQ(hid.lastError(), kInterface0 + ": read timed out");

  // The two reports are the accepted write and the short one; the write tried before the open is
  // not among them.
  ASSERT_EQ(keyboard.written.size(), 2u);
  EXPECT_EQ(keyboard.written[0].size(), 65u);
  // The byte set at index 1 arrives at index 1, so the report is passed on without a shift.
  EXPECT_EQ(keyboard.written[0][1], 0x80);
  // Covers two writes and two reads. Each() would also accept an empty list, but the two recorded
  // writes rule that out.
  EXPECT_THAT(keyboard.timeoutsMs, testing::Each(2000));
}

}  // namespace
