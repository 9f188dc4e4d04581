// The duration tables of "Delta" and "Timer" at their boundaries, and the
// lines a byte dump becomes.
#include "diag/trace_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// One duration with the text expected in each of the two columns.
struct DurationCase {
  int32_t milliseconds;
  const char* delta;
  const char* timer;
};

void PrintTo(const DurationCase& durationCase, std::ostream* out) {
  *out << durationCase.milliseconds << " ms";
}

class DurationTexts : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationTexts, FollowTheirTables) {
  EXPECT_EQ(diag::deltaText(GetParam().milliseconds), GetParam().delta);
  EXPECT_EQ(diag::timerText(GetParam().milliseconds), GetParam().timer);
}

// Values sit on both sides of each change of unit or format. Texts with a decimal are rounded:
// 9999 ms gives 10.0sc. Whole numbers are cut: 59999 ms gives 59sc in Delta, while Timer, which
// keeps its decimal up to a minute, shows 60.0sc. From ten minutes both are cut, so 700000 ms
// gives 11mn. A negative duration is blank in both, zero only in Delta.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, DurationTexts,
    testing::Values(DurationCase{-1, "", ""}, DurationCase{0, "", "  0ms"},
                    DurationCase{1, "  1ms", "  1ms"}, DurationCase{999, "999ms", "999ms"},
                    DurationCase{1000, "1.0sc", "1.0sc"}, DurationCase{1500, "1.5sc", "1.5sc"},
                    DurationCase{9999, "10.0sc", "10.0sc"}, DurationCase{10000, " 10sc", "10.0sc"},
                    DurationCase{15000, " 15sc", "15.0sc"}, DurationCase{59999, " 59sc", "60.0sc"},
                    DurationCase{60000, "1.0mn", "1.0mn"}, DurationCase{90000, "1.5mn", "1.5mn"},
                    DurationCase{599999, "10.0mn", "10.0mn"},
                    DurationCase{600000, " 10mn", " 10mn"}, DurationCase{700000, " 11mn", " 11mn"},
                    DurationCase{INT32_MAX, "35791mn", "35791mn"}));

// Gives 0, 1, 2 and so on, so a byte's value equals its position; beyond 256 bytes the values
// start again at 0.
std::vector<uint8_t> countingBytes(std::size_t count) {
  std::vector<uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

// The 40 bytes split into lines of 16, 16 and 8, with a double space between groups of four. Bytes
// below 0x20 appear as dots, so the first line's description is sixteen dots.
TEST(DumpLines, PlainDumpShowsHexInGroupsOfFourAndCharacters) {
  const std::vector<uint8_t> bytes = countingBytes(40);
  const std::vector<diag::LineTexts> lines = diag::dumpLines(0, bytes);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].data, "00 01 02 03  04 05 06 07  08 09 0A 0B  0C 0D 0E 0F");
  EXPECT_EQ(lines[0].description, "................");
  EXPECT_EQ(lines[2].data, "20 21 22 23  24 25 26 27");
  EXPECT_EQ(lines[2].description, " !\"#$%&'");
}

TEST(DumpLines, CharactersOfBytes) {
  const std::vector<uint8_t> bytes = {0x41, 0x1F, 0xFF, 0x7E, 0xE9};
  // 0x1F and 0xFF become dots and 0x7E stays a tilde. 0xE9 becomes the accented letter in UTF-8,
  // two bytes for one character.
  EXPECT_EQ(diag::dumpLines(1, bytes)[0].description, "A..~\xC3\xA9");
}

// For kinds 3 and 4 the data column shows a request of eight bytes instead of the dumped bytes.
// The length stands in the seventh: 03 for three bytes, 11 for seventeen. In the first case the
// third byte, 05, is the first byte of the dump.
TEST(DumpLines, FeatureReportKindsShowTheirRequestOnEveryLine) {
  const std::vector<uint8_t> three = {0x05, 0x11, 0x22};
  const std::vector<diag::LineTexts> set = diag::dumpLines(3, three);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].data, "21 09 05 03  01 00 03 00");
  EXPECT_EQ(set[0].description, "SET FEATURE");

  const std::vector<diag::LineTexts> get = diag::dumpLines(4, countingBytes(17));
  // Seventeen bytes still make two lines, as in a plain dump, and both repeat the same request.
  ASSERT_EQ(get.size(), 2u);
  for (const diag::LineTexts& line : get) {
    EXPECT_EQ(line.data, "A1 01 00 03  01 00 11 00");
    EXPECT_EQ(line.description, "GET FEATURE");
  }
}

}  // namespace
