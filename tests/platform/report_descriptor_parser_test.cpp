/*
 * Feeds raw HID report descriptors to parseReportDescriptor and checks what comes out. Well-formed
 * descriptors run through one table, which compares report lengths, feature value counts and
 * report IDs with expected figures, and a separate test looks at the button, value and collection
 * counts of a boot keyboard. Malformed ones run through a second table, where there must be no
 * parsed result and the error text must contain the reason given in the row.
 */
#include "platform/hidraw/report_descriptor_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/fake_hidraw/sample_descriptors.h"

namespace {

using platform::parseReportDescriptor;
using namespace fake_hidraw;

// The rows fill this by position, so the order of the fields matters. The three lengths are in
// bytes, include the report ID byte and give the longest report of their kind; 0 means there is no
// such report.
struct ExpectedCaps {
  uint16_t usagePage;
  uint16_t usage;
  uint16_t input;
  uint16_t output;
  uint16_t feature;
  uint16_t featureValueCaps;
  // Holds one entry for each feature value capability, with 0 standing for a report without a
  // declared ID.
  std::vector<uint8_t> featureValueReportIds;
  bool usesReportIds;
};

struct WellFormedCase {
  std::string name;
  std::vector<uint8_t> descriptor;
  ExpectedCaps expected;
};

void PrintTo(const WellFormedCase& c, std::ostream* out) {
  *out << c.name;
}

class WellFormedDescriptor : public testing::TestWithParam<WellFormedCase> {};

TEST_P(WellFormedDescriptor, GivesTheCapabilitiesTheHidClassReports) {
  const WellFormedCase& c = GetParam();
  const auto result = parseReportDescriptor(c.descriptor);
  // Has to be an ASSERT, because the next line dereferences the parsed result, which is empty
  // after a refusal.
  ASSERT_TRUE(result.parsed) << result.error;
  const platform::HidCapabilities& caps = result.parsed->description.capabilities;
  EXPECT_EQ(caps.usagePage, c.expected.usagePage);
  EXPECT_EQ(caps.usage, c.expected.usage);
  EXPECT_EQ(caps.inputReportByteLength, c.expected.input);
  EXPECT_EQ(caps.outputReportByteLength, c.expected.output);
  EXPECT_EQ(caps.featureReportByteLength, c.expected.feature);
  EXPECT_EQ(caps.numberFeatureValueCaps, c.expected.featureValueCaps);
  EXPECT_EQ(result.parsed->description.featureValueReportIds, c.expected.featureValueReportIds);
  EXPECT_EQ(result.parsed->usesReportIds, c.expected.usesReportIds);
}

// In ExtendedUsageAndPushPop the usage bytes 01 00 00 FF are little-endian, giving page 0xFF00 and
// usage 1. Report 3 has 16 fields of 8 bits, so 16 bytes plus the ID make 17. After Pop the count
// is 4 again, so report 4 is 5 bytes long. The longest one sets the length, hence 17, with two
// value capabilities for IDs 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Table, WellFormedDescriptor,
    testing::Values(
        // The report ID byte counts even without report IDs: 8 bytes give 9.
        WellFormedCase{
            "Vendor8ByteFeature", vendorFeatureDescriptor(8), {0xFF00, 1, 0, 0, 9, 1, {0}, false}},
        WellFormedCase{"Vendor64ByteFeature",
                       vendorFeatureDescriptor(64),
                       {0xFF00, 1, 0, 0, 65, 1, {0}, false}},
        WellFormedCase{"FeatureWithReportId",
                       vendorFeatureWithReportIdDescriptor(5, 8),
                       {0xFF00, 1, 0, 0, 9, 1, {5}, true}},
        // Keyboard input (8 bytes) is the longer report; the top collection is the first.
        WellFormedCase{"CompositeKeyboardWithReportIds",
                       compositeKeyboardDescriptor(),
                       {0x01, 0x06, 9, 0, 0, 0, {}, true}},
        WellFormedCase{"BootKeyboardWithoutFeatureReport",
                       bootKeyboardDescriptor(),
                       {0x01, 0x06, 9, 2, 0, 0, {}, false}},
        WellFormedCase{"VendorInputOutput",
                       vendorInputOutputDescriptor(),
                       {0xFF00, 1, 65, 65, 0, 0, {}, false}},
        // A four-byte usage brings its own page; Push and Pop restore the globals.
        WellFormedCase{"ExtendedUsageAndPushPop",
                       {0x0B, 0x01, 0x00, 0x00, 0xFF,              // Usage (FF00:0001)
                        0xA1, 0x01, 0x75, 0x08, 0x95, 0x04, 0xA4,  // Push
                        0x95, 0x10, 0x85, 0x03, 0x09, 0x01, 0xB1, 0x02,
                        0xB4,                                // Pop
                        0x85, 0x04, 0x09, 0x02, 0xB1, 0x02,  // 4 bytes again
                        0xC0},
                       {0xFF00, 1, 0, 0, 17, 2, {3, 4}, true}}),
    [](const testing::TestParamInfo<WellFormedCase>& info) { return info.param.name; });

TEST(ReportDescriptorParser, CountsButtonsAndValuesApart) {
  const auto result = parseReportDescriptor(bootKeyboardDescriptor());
  ASSERT_TRUE(result.parsed) << result.error;
  const platform::HidCapabilities& caps = result.parsed->description.capabilities;
  // Modifier bits and the key array are buttons; constant padding is nothing.
  EXPECT_EQ(caps.numberInputButtonCaps, 2);
  EXPECT_EQ(caps.numberInputValueCaps, 0);
  EXPECT_EQ(caps.numberOutputButtonCaps, 1);
  // The top collection is itself a node, so a descriptor with a single collection gives 1 and not
  // 0.
  EXPECT_EQ(caps.numberLinkCollectionNodes, 1);
}

struct MalformedCase {
  std::string name;
  std::vector<uint8_t> descriptor;
  std::string reason;  // part of the refusal message
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << c.name;
}

class MalformedDescriptor : public testing::TestWithParam<MalformedCase> {};

// Each descriptor lives in a buffer of exactly its size, so a read past the
// end shows up under the address sanitizer.
TEST_P(MalformedDescriptor, IsRefusedWithAReason) {
  const MalformedCase& c = GetParam();
  const auto result = parseReportDescriptor(c.descriptor);
  EXPECT_FALSE(result.parsed);
  // Matching the reason shows that the intended rule refused the descriptor. Several rows would
  // otherwise pass for the wrong cause, for instance through a collection that was left open.
  EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
}

// Both parts are taken by value, so the shared kOpen is copied and stays unchanged for the other
// rows.
std::vector<uint8_t> withTail(std::vector<uint8_t> head, std::vector<uint8_t> tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Sets usage page 0xFF00 and usage 1, then opens an application collection without closing it.
// Rows that test something else append 0xC0 to close it, while CollectionNotClosed uses it as it
// stands.
const std::vector<uint8_t> kOpen = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01};

// The low two bits of an item's first byte give its data size, with 3 meaning four bytes: 0x27
// announces four but only two follow, and 0x06 announces two but one follows. In ReportTooLong the
// size of 0x0100 bits and the count of 0x3000 are each accepted, but 256 times 12288 bits make
// 393216 bytes, so only the product breaks a limit.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedDescriptor,
    testing::Values(
        MalformedCase{"Empty", {}, "empty"},
        MalformedCase{"TwoByteItemCutShort", {0x06, 0x00}, "cut short"},
        MalformedCase{"FourByteItemCutShortAtTheEnd", withTail(kOpen, {0x27, 0xFF, 0xFF}),
                      "cut short"},
        MalformedCase{"LongItem", withTail(kOpen, {0xFE, 0x02, 0x10, 0x01, 0x02, 0xC0}),
                      "long item"},
        MalformedCase{"LongItemPrefixAlone", {0xFE}, "long item"},
        MalformedCase{"ReservedItemType", withTail(kOpen, {0x0C, 0xC0}), "reserved"},
        MalformedCase{"ReportSizeAbsurd", withTail(kOpen, {0x76, 0x00, 0x10, 0xC0}), "report size"},
        MalformedCase{"ReportCountAbsurd", withTail(kOpen, {0x97, 0xFF, 0xFF, 0xFF, 0x7F, 0xC0}),
                      "report count"},
        MalformedCase{"ReportTooLong",
                      withTail(kOpen, {0x76, 0x00, 0x01, 0x96, 0x00, 0x30, 0xB1, 0x02, 0xC0}),
                      "longer than"},
        MalformedCase{"ReportIdZero", withTail(kOpen, {0x85, 0x00, 0xC0}), "report ID"},
        MalformedCase{"EndWithoutCollection", {0xC0}, "End Collection"},
        MalformedCase{"CollectionNotClosed", kOpen, "not closed"},
        MalformedCase{"PopWithoutPush", withTail(kOpen, {0xB4, 0xC0}), "Pop"},
        MalformedCase{"UsageRangeBackwards", withTail(kOpen, {0x19, 0x05, 0x29, 0x01, 0xC0}),
                      "usage range"},
        MalformedCase{"NoCollection", {0x75, 0x08, 0x95, 0x01, 0xB1, 0x02}, "no collection"},
        MalformedCase{"LongerThan4096Bytes", std::vector<uint8_t>(4097, 0x00), "4096"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

}  // namespace
