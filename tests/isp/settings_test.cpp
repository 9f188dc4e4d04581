// The setters and lookups of the engine's flat interface.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "isp/chip_tables.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "tests/isp/engine_fixture.h"

namespace {

using fakehid::EngineTest;
using isp::ispContext;

// Reads the field as a C string, so it needs a terminator inside the array and ignores whatever
// follows it.
std::string storedText(const std::array<char, isp::kTextFieldSize>& field) {
  return field.data();
}

// ---- Password ------------------------------------------------------------

struct PasswordCase {
  // One text for the setter and the outcome it must have.
  const char* text;
  bool accepted;
  std::array<uint8_t, 4> bytes;  // when accepted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the type
// it prints.
void PrintTo(const PasswordCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class PasswordTest : public EngineTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordTest, AcceptsEightDigitsAsPackedBcdAndBlanksARefusal) {
  const PasswordCase& c = GetParam();
  // A valid password first: a refusal must not leave it usable.
  ASSERT_EQ(SnxISP_SetPassword("11223344"), 1);
  // Plants a code that neither outcome would produce: a success must leave 33 in place, a refusal
  // must replace it with 1.
  isp::SNX_SetError(33);

  const uint8_t result = SnxISP_SetPassword(c.text);

  if (c.accepted) {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ispContext().passwordBytes, c.bytes);
    EXPECT_EQ(storedText(ispContext().passwordText), c.text);
    EXPECT_EQ(SnxISP_GetErrorCode(), 33) << "a success must not clear the error code";
    EXPECT_TRUE(isp::SNX_CheckPassword());
  } else {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(SnxISP_GetErrorCode(), 1);
    const std::string stored = storedText(ispContext().passwordText);
    // An empty field passes here as well as one full of blanks, since neither holds a character
    // other than a blank.
    EXPECT_EQ(stored.find_first_not_of(' '), std::string::npos) << "not blanked: " << stored;
    // The check takes no text and judges what the setter left in the context, so the earlier
    // 11223344 would show up here if it had survived.
    EXPECT_FALSE(isp::SNX_CheckPassword()) << "a later check must fail too";
  }
}

// Two digits share a byte, the first in the high half, so "12345678" gives 0x12, 0x34, 0x56, 0x78.
// Only the first eight characters count, which is why longer texts with a tail of any kind pass.
// In ASCII, '/' comes just before '0' and ':' just after '9', so those two rows catch a digit
// range that is off by one.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasswordTest,
    ::testing::Values(PasswordCase{"12345678", true, {0x12, 0x34, 0x56, 0x78}},
                      PasswordCase{"90817263", true, {0x90, 0x81, 0x72, 0x63}},
                      PasswordCase{"00000000", true, {0x00, 0x00, 0x00, 0x00}},
                      PasswordCase{"99999999", true, {0x99, 0x99, 0x99, 0x99}},
                      PasswordCase{"123456789", true, {0x12, 0x34, 0x56, 0x78}},
                      PasswordCase{"87654321xy z", true, {0x87, 0x65, 0x43, 0x21}},
                      PasswordCase{"", false, {}}, PasswordCase{"1234567", false, {}},
                      PasswordCase{"1234567a", false, {}}, PasswordCase{"a2345678", false, {}},
                      PasswordCase{"1234 678", false, {}}, PasswordCase{" 12345678", false, {}},
                      PasswordCase{"1234567:", false, {}}, PasswordCase{"/2345678", false, {}}));

// The text has 408 characters; the stored part stops one short of the field size to leave room for
// the terminator. The cut must not disturb the packed bytes, which come from the first eight
// digits.
TEST_F(EngineTest, PasswordLongerThanTheFieldIsCutAndStillChecked) {
  const std::string text = "13572468" + std::string(400, '0');
  EXPECT_EQ(SnxISP_SetPassword(text.c_str()), 1);
  EXPECT_EQ(storedText(ispContext().passwordText).size(), isp::kTextFieldSize - 1);
  EXPECT_EQ(ispContext().passwordBytes, (std::array<uint8_t, 4>{0x13, 0x57, 0x24, 0x68}));
}

// A valid password is set first, so the failing check at the end shows that null wipes the stored
// one instead of being ignored.
TEST_F(EngineTest, NullPasswordIsRefusedLikeAnEmptyOne) {
  ASSERT_EQ(SnxISP_SetPassword("12345678"), 1);
  EXPECT_EQ(SnxISP_SetPassword(nullptr), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 1);
  EXPECT_FALSE(isp::SNX_CheckPassword());
}

// ---- Chip names ----------------------------------------------------------

struct ChipRow {
  // The name as a caller would write it, without the trailing blank that the engine's table
  // carries.
  const char* name;
  int32_t series;
};

// Every row of the chip-name table, in table order.
const ChipRow kChipRows[] = {
    {"SN8F2251", 0},    {"SN8F22511", 0},   {"SN8F22521", 0},   {"SN8F2253", 0},
    {"SN8F22531", 0},   {"SN8F2255", 0},    {"SN8F2271", 1},    {"SN8F22721", 1},
    {"SN8F2277", 1},    {"SN8F2283", 2},    {"SN8F22831", 2},   {"SN8F2288", 2},
    {"SN8F2251B", 3},   {"SN8F22511B", 3},  {"SN8F22521B", 3},  {"SN8F2253B", 3},
    {"SN8F22531B", 3},  {"SN8F2255B", 3},   {"SN8F2271B", 4},   {"SN8F22711B", 4},
    {"SN8F22721B", 4},  {"SN8F2277B", 4},   {"SN8F2288B", 5},   {"SN8F22E93", 6},
    {"SN8F2270C", 7},   {"SN8F2267D", 8},   {"SN32F24x", 9},    {"SN32F23x", 10},
    {"SN32F22x", 11},   {"SN8F22E88B", 12}, {"SN8F22E84B", 12}, {"SN8F22E83B", 12},
    {"SN8F22E87B", 12},
};

void PrintTo(const ChipRow& row, std::ostream* os) {
  *os << row.name;
}

TEST(ChipNameTable, HoldsEveryNameWithOneTrailingBlankInOrder) {
  // Has to be fatal: the loop indexes the engine's table by the length of the expected one and
  // would run past the end of a shorter table.
  ASSERT_EQ(isp::kChipNames.size(), std::size(kChipRows));
  for (std::size_t i = 0; i < std::size(kChipRows); ++i) {
    EXPECT_EQ(isp::kChipNames[i].name, std::string(kChipRows[i].name) + " ") << "row " << i;
    EXPECT_EQ(isp::kChipNames[i].series, kChipRows[i].series) << "row " << i;
  }
}

class ChipNameTest : public EngineTest, public ::testing::WithParamInterface<ChipRow> {};

TEST_P(ChipNameTest, SetChipNameTakesSeriesNameAndReportLength) {
  const ChipRow& row = GetParam();
  // Series 8 (SN8F2267D) is the last with 9-byte reports; series 9 (SN32F24x) is the first with
  // 65.
  const int32_t expectedLength = row.series > 8 ? 65 : 9;
  // Both spellings, with and without the trailing blank, must end in the same stored name with
  // exactly one blank.
  for (const std::string& given : {std::string(row.name), std::string(row.name) + " "}) {
    SCOPED_TRACE("given \"" + given + "\"");
    // Starts the second spelling from a fresh context, so that it cannot pass on what the first
    // one stored.
    isp::resetIspContext();
    ispContext().devices.requestedReportLength = 0;
    EXPECT_EQ(SnxISP_SetChipName(given.c_str()), 1);
    EXPECT_EQ(ispContext().chipSeries, row.series);
    EXPECT_TRUE(ispContext().chipNameValid);
    EXPECT_EQ(storedText(ispContext().chipName), std::string(row.name) + " ");
    EXPECT_EQ(ispContext().devices.requestedReportLength, expectedLength);
    EXPECT_EQ(isp::SNX_LookupSeries(ispContext().chipName.data()), row.series);

    // Zeroed again because the setter has just filled it in; the lookup must write the length by
    // itself.
    ispContext().devices.requestedReportLength = 0;
    EXPECT_EQ(SnxISP_GetChipSeries(given.c_str()), row.series);
    EXPECT_EQ(ispContext().devices.requestedReportLength, expectedLength);
    EXPECT_EQ(SnxISP_GetErrorCode(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(AllRows, ChipNameTest, ::testing::ValuesIn(kChipRows));

struct UnknownName {
  // Becomes the end of the test's name, so it must be unique and made of letters and digits, which
  // the text itself often is not.
  const char* label;
  std::string text;
};

void PrintTo(const UnknownName& name, std::ostream* os) {
  *os << name.label;
}

class UnknownChipNameTest : public EngineTest, public ::testing::WithParamInterface<UnknownName> {};

TEST_P(UnknownChipNameTest, IsRefusedAndKeepsThePreviousChip) {
  ASSERT_EQ(SnxISP_SetChipName("SN32F23x"), 1);
  // Pretends an image is loaded, so that the refusal has something to discard.
  ispContext().image.loaded = true;
  ispContext().image.checksum = 0x1234;

  // The refusal clears the valid flag and the image but leaves series, name and report length of
  // SN32F23x. Code that reads the series must therefore look at the flag too, because 10 is still
  // there after a failed call.
  EXPECT_EQ(SnxISP_SetChipName(GetParam().text.c_str()), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 4);
  EXPECT_FALSE(ispContext().chipNameValid);
  EXPECT_FALSE(ispContext().image.loaded);
  EXPECT_EQ(ispContext().image.checksum, 0);
  EXPECT_EQ(ispContext().chipSeries, 10);
  EXPECT_EQ(storedText(ispContext().chipName), "SN32F23x ");
  EXPECT_EQ(ispContext().devices.requestedReportLength, 65);
}

// Exact match only: case, prefixes, extra blanks and over-long texts miss.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnknownChipNameTest,
    ::testing::Values(UnknownName{"LowerCase", "sn8f2251"}, UnknownName{"LowerSuffix", "SN8F2251b"},
                      UnknownName{"UpperX", "SN32F24X"}, UnknownName{"Prefix", "SN8F225"},
                      UnknownName{"Longer", "SN8F22511x"}, UnknownName{"TwoBlanks", "SN8F2251  "},
                      UnknownName{"LeadingBlank", " SN8F2251"}, UnknownName{"Tab", "SN8F2251\t"},
                      UnknownName{"InnerBlank", "SN8F2251 B"},
                      UnknownName{"LongerThanTheField", std::string(300, 'S')},
                      UnknownName{"NameAndManyBlanks", "SN8F2251" + std::string(260, ' ')}),
    [](const auto& info) { return std::string(info.param.label); });

// Differs from an unknown name in the error code alone: that one sets 4, while empty and null
// leave 0. The flag and the image are cleared all the same, and series 2 stays.
TEST_F(EngineTest, EmptyChipNameIsRefusedWithoutErrorCode) {
  ASSERT_EQ(SnxISP_SetChipName("SN8F2283"), 1);
  ispContext().image.loaded = true;
  ispContext().image.checksum = 0x55AA;
  EXPECT_EQ(SnxISP_SetChipName(""), 0);
  EXPECT_EQ(SnxISP_SetChipName(nullptr), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
  EXPECT_FALSE(ispContext().chipNameValid);
  EXPECT_FALSE(ispContext().image.loaded);
  EXPECT_EQ(ispContext().image.checksum, 0);
  EXPECT_EQ(ispContext().chipSeries, 2);
}

// The answer for an unknown name is the series already stored, here 2, so the return value cannot
// tell a miss from a hit; error code 4 does. Unlike the setter, this call leaves the valid flag
// set.
TEST_F(EngineTest, GetChipSeriesOfUnknownNameReturnsStoredSeriesAndClearsOnlyTheImage) {
  ASSERT_EQ(SnxISP_SetChipName("SN8F2283"), 1);
  ispContext().image.loaded = true;
  ispContext().image.checksum = 0x1234;

  EXPECT_EQ(SnxISP_GetChipSeries("SN8F9999"), 2);
  EXPECT_EQ(SnxISP_GetErrorCode(), 4);
  EXPECT_TRUE(ispContext().chipNameValid);
  EXPECT_FALSE(ispContext().image.loaded);
  EXPECT_EQ(ispContext().image.checksum, 0);
  EXPECT_EQ(storedText(ispContext().chipName), "SN8F2283 ");
}

// The 0 returned here is also the number of a real series, that of SN8F2251, and no error code
// marks the difference. The stored series 5 stays, but the image is dropped even though no chip
// was chosen.
TEST_F(EngineTest, GetChipSeriesOfEmptyNameReturnsZeroAndChangesOnlyTheImage) {
  ASSERT_EQ(SnxISP_SetChipName("SN8F2288B"), 1);
  ispContext().image.loaded = true;
  ispContext().image.checksum = 0x1234;
  isp::SNX_SetError(0);

  EXPECT_EQ(SnxISP_GetChipSeries(""), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
  EXPECT_EQ(ispContext().chipSeries, 5);
  EXPECT_TRUE(ispContext().chipNameValid);
  EXPECT_FALSE(ispContext().image.loaded);
  EXPECT_EQ(ispContext().image.checksum, 0);
}

// A known name does replace the stored name and series, yet the flag stays as the failed setter
// left it. After a refusal only a successful SnxISP_SetChipName makes the name valid again.
TEST_F(EngineTest, GetChipSeriesNeverSetsTheValidFlag) {
  ASSERT_EQ(SnxISP_SetChipName("unknown"), 0);
  EXPECT_EQ(SnxISP_GetChipSeries("SN32F22x"), 11);
  EXPECT_FALSE(ispContext().chipNameValid);
  EXPECT_EQ(ispContext().chipSeries, 11);
  EXPECT_EQ(storedText(ispContext().chipName), "SN32F22x ");
}

// The bare lookup does not add the trailing blank for its caller: "SN8F22E84B" misses where
// "SN8F22E84B " gives 12. A miss returns 0, which a hit in series 0 returns too.
TEST(LookupSeries, MatchesTheStoredNameExactlyElseZero) {
  EXPECT_EQ(isp::SNX_LookupSeries("SN8F22E84B "), 12);
  EXPECT_EQ(isp::SNX_LookupSeries("SN8F22E84B"), 0);
  EXPECT_EQ(isp::SNX_LookupSeries("SN8F2271B "), 4);
  EXPECT_EQ(isp::SNX_LookupSeries(""), 0);
}

// ---- Vendor and product ID -----------------------------------------------

struct IdSetter {
  const char* name;
  uint8_t (*set)(uint16_t);
  // A pointer to member lets one test body check whichever ID the setter writes.
  uint16_t isp::IspContext::*field;
  uint16_t refusalCode;
  uint16_t attachedId;  // what the fixture's attached device was found with
};

void PrintTo(const IdSetter& setter, std::ostream* os) {
  *os << setter.name;
}

class IdSetterTest : public EngineTest, public ::testing::WithParamInterface<IdSetter> {};

TEST_P(IdSetterTest, StoresNonZeroRefusesZeroAndAlwaysForgetsTheDeviceCount) {
  const IdSetter& setter = GetParam();
  attachDevice(9);
  ASSERT_EQ(ispContext().devices.count, 1);

  // Zero is refused and the ID kept, yet the device count still drops to 0.
  EXPECT_EQ(setter.set(0), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), setter.refusalCode);
  EXPECT_EQ(ispContext().*setter.field, setter.attachedId);
  EXPECT_EQ(ispContext().devices.count, 0);

  // Brings the count back to 1, which works because the refused zero left the ID of the attached
  // device in place. Without it the count check after the next call would pass whatever the setter
  // did.
  SnxISP_GetDevNum(0, 0);
  ASSERT_EQ(ispContext().devices.count, 1);
  EXPECT_EQ(setter.set(0xBEEF), 1);
  EXPECT_EQ(ispContext().*setter.field, 0xBEEF);
  EXPECT_EQ(ispContext().devices.count, 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), setter.refusalCode) << "a success must not clear the code";
}

// The two setters differ in the field they write and in the refusal code, 2 for vendor and 3 for
// product.
INSTANTIATE_TEST_SUITE_P(
    Setters, IdSetterTest,
    ::testing::Values(IdSetter{"vendor", SnxISP_SetVendorID, &isp::IspContext::vendorId, 2,
                               fakehid::kTestVendorId},
                      IdSetter{"product", SnxISP_SetProductID, &isp::IspContext::productId, 3,
                               fakehid::kTestProductId}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Code security, device number, X'tal ---------------------------------

TEST_F(EngineTest, CodeSecurityTakesZeroToThreeOnly) {
  // The order matters: 3 comes last and is the level that the refused values below must leave
  // stored.
  for (const int32_t level : {0, 1, 2, 3}) {
    EXPECT_EQ(SnxISP_SetCodeSecurity(level), 1) << level;
    EXPECT_EQ(ispContext().codeSecurityLevel, level);
  }
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
  for (const int32_t level : {-1, 4, INT_MIN, INT_MAX}) {
    // Cleared in every round, so that each value has to raise 33 itself.
    isp::SNX_SetError(0);
    EXPECT_EQ(SnxISP_SetCodeSecurity(level), 0) << level;
    EXPECT_EQ(SnxISP_GetErrorCode(), 33) << level;
    EXPECT_EQ(ispContext().codeSecurityLevel, 3) << level;
  }
}

// A value outside the range gives 0, not its low byte: 300 answers 0, where a cut to eight bits
// would give 44. Since 0 is also the answer to 0 and no error code is set, a caller cannot tell
// the two apart.
TEST_F(EngineTest, SetDevNumAnswersZeroTo255AndStoresNothing) {
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {255, 255}, {256, 0}, {300, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(SnxISP_SetDevNum(value), expected) << value;
  }
  EXPECT_EQ(ispContext().deviceSelectionMask, 0u);
  EXPECT_EQ(ispContext().devices.count, 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
}

// Sets the flag before clearing it, so the second check sees a real change rather than a default.
TEST_F(EngineTest, XtalEnableStoresTheFlag) {
  SnxISP_SetXtalEnable(1);
  EXPECT_TRUE(ispContext().xtalCheck);
  SnxISP_SetXtalEnable(0);
  EXPECT_FALSE(ispContext().xtalCheck);
}

TEST_F(EngineTest, RunStatusStartsAtZero) {
  EXPECT_EQ(SnxISP_GetProgressPercent(), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
  EXPECT_EQ(SnxISP_IsDone(), 0);
  // The error setter hands back the code it stores, so a caller can set and return it in one
  // statement.
  EXPECT_EQ(isp::SNX_SetError(26), 26);
  EXPECT_EQ(SnxISP_GetErrorCode(), 26);
}

// ---- Error message table ---------------------------------------------------

// The texts whose spelling is easiest to get wrong; every other code is
// checked for having a text of its own.
const std::pair<uint16_t, const char*> kErrorTexts[] = {
    {0, "Success"},
    {1, "Wrong Password Format!!"},
    {5, "Load SN8 File Failed!! Please Check the File."},
    {8, "Check if connected device is ROVuD ISP, Return User Mode Failed!!"},
    {12, "Firmware Version in SN8 file does not match that of USB Device!"},
    {15, "Check Code Option, X'tal setting in code option does not match!!"},
    {23, "Update Code Option : Update Code Option failed!!"},
    {24, "Update Code Option : Security bit is Enabled. Code Option can not be updated!!"},
    {29, "Codeoption Erase Protocol Handshake Error!!"},
    {33, "Code Security Value Error!"},
    {34, "Security = CS3, Unsupport  ISP Download !!"},
    {35, "Get Code Option Fail!!"},
    {38, "Code Option Program Failed!!"},
};

// Known texts are compared word for word first; then codes 0 to 38 are checked as a group, so a
// new code needs a text of its own and a new upper bound here.
TEST(ErrorMessages, GiveEachCodeItsOwnTextAndNothingAbove38) {
  for (const auto& [code, text] : kErrorTexts) {
    EXPECT_STREQ(SnxISP_GetErrorMessage(code), text) << "code " << code;
  }
  std::set<std::string> distinct;
  for (uint16_t code = 0; code <= 38; ++code) {
    const std::string text = SnxISP_GetErrorMessage(code);
    EXPECT_FALSE(text.empty()) << "code " << code;
    // The insert reports false for a text already in the set, which exposes two codes sharing one
    // message.
    EXPECT_TRUE(distinct.insert(text).second) << "code " << code << " repeats \"" << text << '"';
  }
  // Starts right after the last code. 256 would turn into 0 and answer "Success" if the code were
  // narrowed to a byte, and the result must be an empty string, not null.
  for (const uint16_t code : {39, 40, 255, 256, 65535}) {
    EXPECT_STREQ(SnxISP_GetErrorMessage(static_cast<uint16_t>(code)), "") << "code " << code;
  }
}

}  // namespace
