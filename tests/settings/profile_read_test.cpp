// Reads of single keys: the rules of sections, keys, blanks, quotes, comments,
// the 259-character cut and numbers, each against a small settings file.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile/profile.h"
#include "temporary_folder.h"

namespace {

using platform::GetPrivateProfileIntW;
using platform::GetPrivateProfileStringW;
using test_support::TemporaryFolder;
using test_support::writeBytes;

// One row of the table below. The bytes of file are written as they stand, and expected is the
// whole text the read must return. The name becomes part of the test's name in GoogleTest, so it
// may hold only letters, digits and underscores and must not repeat within the suite.
struct TextCase {
  const char* name;
  std::string file;
  std::string expected;  // of [SETTING] "FileName" with the default "default"
};

// GoogleTest finds this by the namespace of its argument, so it must stay beside TextCase; without
// it a failing row would be printed as raw bytes.
void PrintTo(const TextCase& textCase, std::ostream* out) {
  *out << textCase.name;
}

class ProfileTextRead : public testing::TestWithParam<TextCase> {};

// The word "default" tells a key that is not found from one that is found empty: the row
// empty_value expects "", while comment_line expects "default".
TEST_P(ProfileTextRead, FindsTheValueByTheFileRules) {
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  writeBytes(path, GetParam().file);
  EXPECT_EQ(GetPrivateProfileStringW("SETTING", "FileName", "default", path), GetParam().expected);
}

// 41 characters longer than the cut, so it serves both as a value in a file and as a default that
// must be shortened.
const std::string k300 = std::string(300, 'a');

// The last row shows that the cut counts characters, not bytes. 258 letters and two "ü" are 260
// characters in 262 bytes; keeping 259 characters leaves one "ü" and 260 bytes, where a cut after
// 259 bytes would split it. The quote rows show that blanks around the value go, blanks inside a
// pair of quotes stay, and unlike quotes are not a pair.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileTextRead,
    testing::Values(
        TextCase{"plain", "[SETTING]\nFileName=fw.hex\n", "fw.hex"},
        TextCase{"any_letter_case", "[setting]\nfilename=fw.hex\n", "fw.hex"},
        TextCase{"blanks_trimmed", "  [ SETTING ]  \n\t FileName \t=  fw 1.hex \t\n", "fw 1.hex"},
        TextCase{"double_quotes", "[SETTING]\nFileName=\" fw.hex \"\n", " fw.hex "},
        TextCase{"single_quotes", "[SETTING]\nFileName='fw.hex'\n", "fw.hex"},
        TextCase{"unpaired_quotes_kept", "[SETTING]\nFileName=\"fw.hex'\n", "\"fw.hex'"},
        TextCase{"equals_in_value", "[SETTING]\nFileName=a=b\n", "a=b"},
        TextCase{"empty_value", "[SETTING]\nFileName=\n", ""},
        TextCase{"comment_line", "[SETTING]\n;FileName=fw.hex\n", "default"},
        TextCase{"line_without_equals", "[SETTING]\nFileName\n", "default"},
        TextCase{"outside_any_section", "FileName=fw.hex\n[SETTING]\n", "default"},
        TextCase{"other_section", "[SETTING]\n[USB]\nFileName=fw.hex\n", "default"},
        TextCase{"missing_section", "[USB]\nVID=1\n", "default"},
        TextCase{"first_of_two", "[SETTING]\nFileName=a\n[SETTING]\nFileName=b\n", "a"},
        TextCase{"carriage_returns", "[SETTING]\r\nFileName=fw.hex\r\n", "fw.hex"},
        TextCase{"no_final_line_end", "[SETTING]\nFileName=fw.hex", "fw.hex"},
        TextCase{"utf8_mark", "\xEF\xBB\xBF[SETTING]\nFileName=f\xC3\xBC.hex\n", "f\xC3\xBC.hex"},
        TextCase{"cut_to_259", "[SETTING]\nFileName=" + k300 + "\n", std::string(259, 'a')},
        TextCase{"cut_keeps_characters_whole",
                 "[SETTING]\nFileName=" + std::string(258, 'a') + "\xC3\xBC\xC3\xBC\n",
                 std::string(258, 'a') + "\xC3\xBC"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A default passes through the same cut as a value from a file, so a caller cannot get more than
// 259 characters either way.
TEST(ProfileTextRead, MissingFileGivesTheDefaultCutTo259) {
  TemporaryFolder folder;
  EXPECT_EQ(GetPrivateProfileStringW("SETTING", "FileName", "x", folder.file("none.ini")), "x");
  EXPECT_EQ(GetPrivateProfileStringW("SETTING", "FileName", k300, folder.file("none.ini")),
            std::string(259, 'a'));
}

// The answer is UTF-8 whatever the file's encoding: the single unit 0x00FC comes back as the two
// bytes C3 BC.
TEST(ProfileTextRead, Utf16FileIsRead) {
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  // "[SETTING]\r\nFileName=fü\r\n" in UTF-16 LE with its byte order mark.
  std::string bytes = "\xFF\xFE";
  // Shifting writes the low byte first on a host of either byte order: 0x00FC becomes FC 00.
  for (const char16_t unit : std::u16string(u"[SETTING]\r\nFileName=f\u00FC\r\n")) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  writeBytes(path, bytes);
  EXPECT_EQ(GetPrivateProfileStringW("setting", "FILENAME", "", path), "f\xC3\xBC");
}

struct NumberCase {
  const char* value;
  int32_t expected;
};

void PrintTo(const NumberCase& numberCase, std::ostream* out) {
  *out << '"' << numberCase.value << '"';
}

class ProfileNumberRead : public testing::TestWithParam<NumberCase> {};

// No row expects 99, so a key that is present but holds no number, even an empty one, is seen to
// give 0 and not the default.
TEST_P(ProfileNumberRead, ReadsDecimalOrHexText) {
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  writeBytes(path, std::string("[USB]\nVID=") + GetParam().value + "\n");
  EXPECT_EQ(GetPrivateProfileIntW("USB", "VID", 99, path), GetParam().expected);
}

// Digits count up to the first other character, so "12abc" gives 12. 0x0C45 is 12*256 + 4*16 + 5 =
// 3141. Values above the signed range wrap in 32 bits, so 4294967295 gives -1.
INSTANTIATE_TEST_SUITE_P(Rules, ProfileNumberRead,
                         testing::Values(NumberCase{"0x0C45", 3141}, NumberCase{"3141", 3141},
                                         NumberCase{"0x0c45", 3141}, NumberCase{"-12", -12},
                                         NumberCase{"+7", 7}, NumberCase{"letters", 0},
                                         NumberCase{"12abc", 12}, NumberCase{"0x", 0},
                                         NumberCase{"", 0}, NumberCase{"\"42\"", 42},
                                         NumberCase{"4294967295", -1},
                                         NumberCase{"0xFFFFFFFF", -1}));

// The three reads miss at different depths: the key in a section that exists, then the section,
// then the file.
TEST(ProfileNumberRead, MissingKeySectionOrFileGivesTheDefault) {
  TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  writeBytes(path, "[SETTING]\nFileName=x\n");
  EXPECT_EQ(GetPrivateProfileIntW("SETTING", "BardcodeLength", 12, path), 12);
  EXPECT_EQ(GetPrivateProfileIntW("USB", "VID", 12, path), 12);
  EXPECT_EQ(GetPrivateProfileIntW("USB", "VID", 12, folder.file("none.ini")), 12);
}

}  // namespace
