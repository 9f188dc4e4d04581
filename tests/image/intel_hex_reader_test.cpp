// The Intel HEX reader on its own: the images it builds and the diagnosis of every damaged file.
#include "image/intel_hex_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "image/hex_record.h"
#include "tests/image/image_fixtures.h"

namespace {

using image_test::hexRecord;

// Runs the reader over tables of good and damaged HEX texts held in memory, and compares the
// length, checksum, memory area, line number and reason it gives. The tables are built from a few
// record strings, and read() hands each text to the reader with the area filled with stale bytes
// beforehand. After a success the area holds the data on an erased background; after a failure it
// must be erased throughout. The last test goes through a file path instead of a stream.
const std::string kEnd = ":00000001FF";
// The checksum makes the record's bytes sum to zero modulo 256: 04 + 01 + 02 + 03 + 04 is 0x0E,
// and 0x100 - 0x0E is 0xF2.
const std::string kFourBytes =
    hexRecord(0x00, 0x0000, {0x01, 0x02, 0x03, 0x04});  // ":0400000001020304F2"

// The parameter is unsigned char because tolower is undefined for negative values, which a plain
// char can hold.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The last record gets a line end too; cases that test a missing one join their strings by hand.
std::string lines(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& record : records) text += record + "\n";
  return text;
}

// The length is that of the whole image, not the number of data bytes: four bytes alone still give
// 65536.
struct GoodHexCase {
  const char* label;
  std::string text;
  uint32_t length;
  uint16_t checksum;
};

// Every good case places 01 02 03 04 at address 0, alone or beside other bytes.
const std::vector<GoodHexCase>& goodCases() {
  // The checksum is the sum of the image's little-endian 16-bit words, modulo 0x10000. Four bytes
  // give 0x0201 + 0x0403 = 0x0604, and the other 32766 erased words of 0xFFFF add 0x8002, which
  // makes 0x8606. With the tag, 4096 bytes are 2048 words: 2044 erased ones give 0xF804, and
  // adding 0x0604, 0x1688 and 0x5471 gives 0x6901.
  static const std::vector<GoodHexCase> cases = {
      {"one data record", lines({kFourBytes, kEnd}), 65536, 0x8606},
      {"last record without a line end", kFourBytes, 65536, 0x8606},
      {"no end-of-file record", lines({kFourBytes}), 65536, 0x8606},
      {"lower-case digits", lowerCase(lines({kFourBytes, kEnd})), 65536, 0x8606},
      {"CR LF line ends and trailing blanks", kFourBytes + " \r\n" + kEnd + "\r\n", 65536, 0x8606},
      {"DOS end-of-file mark", lines({kFourBytes}) + "\x1A", 65536, 0x8606},
      {"blank lines", "\n" + kFourBytes + "\n\n \n" + kEnd + "\n", 65536, 0x8606},
      {"linear address 0 shifts nothing", lines({hexRecord(0x04, 0, {0, 0}), kFourBytes, kEnd}),
       65536, 0x8606},
      {"segment address 0 shifts nothing", lines({hexRecord(0x02, 0, {0, 0}), kFourBytes, kEnd}),
       65536, 0x8606},
      {"start addresses are ignored",
       lines({hexRecord(0x03, 0, {0x12, 0x34, 0x56, 0x78}), kFourBytes,
              hexRecord(0x05, 0, {0, 0, 1, 0}), kEnd}),
       65536, 0x8606},
      {"nothing is read after the end-of-file record",
       lines({kFourBytes, kEnd, "garbage", ":0400000001020304FF"}), 65536, 0x8606},
      {"a later record overwrites an earlier one",
       lines({hexRecord(0x00, 0, {9, 9, 9, 9}), kFourBytes, kEnd}), 65536, 0x8606},
      {"small-image tag",
       lines({kFourBytes, hexRecord(0x00, 0x01FC, {0x88, 0x16, 0x71, 0x54}), kEnd}), 4096, 0x6901},
      {"last bytes of the area", lines({kFourBytes, hexRecord(0x00, 0xFFFE, {0xFF, 0xFF}), kEnd}),
       65536, 0x8606},
  };
  return cases;
}

struct BadHexCase {
  const char* label;
  std::string text;
  uint32_t line;
  const char* reason;  // a part of the diagnosis
};

// Columns count from 1 with the colon as the first, so the G in ":04000G" is at column 7. A record
// with n data bytes takes 10 + 2n digits: 5 bytes need 20. The wrong checksum case sums to 0x12,
// so it needs 0xEE. Sixteen bytes from 0xFFF8 end at 0x10007, past the last address 0xFFFF.
const std::vector<BadHexCase>& badCases() {
  // The zero byte case passes its length, 19, because a string built from a plain literal would
  // end at the zero. Its literal is split after \0 so that the digit 1 is not read as part of the
  // octal escape.
  static const std::vector<BadHexCase> cases = {
      {"wrong checksum", lines({kFourBytes, ":0400040001020304F3", kEnd}), 2,
       "the checksum is 0xF3 but the record's bytes need 0xEE"},
      {"digit that is no hexadecimal digit", lines({kFourBytes, ":04000G0001020304F2"}), 2,
       "'G' at column 7 is not a hexadecimal digit"},
      {"zero byte in a record",
       lines({std::string(":04000000\0"
                          "1020304F2",
                          19)}),
       1, "character 0x00 at column 10 is not a hexadecimal digit"},
      {"line shorter than its count", lines({kFourBytes, ":0500000001020304F1"}), 2,
       "the byte count says 5 data bytes, which take 20 digits, but the line holds 18"},
      {"line longer than its count", lines({":0300000001020304F2"}), 1,
       "the byte count says 3 data bytes, which take 16 digits, but the line holds 18"},
      {"too short for a record", lines({":0000"}), 1, "the record is too short: 4 digits"},
      {"linear address above zero",
       lines({kFourBytes, hexRecord(0x04, 0, {0x00, 0x01}), kFourBytes}), 2,
       "the extended address 0x0001 would place data above the first 64 KB"},
      {"segment address above zero", lines({hexRecord(0x02, 0, {0x10, 0x00}), kFourBytes}), 1,
       "the extended address 0x1000"},
      {"extended address of three bytes", lines({hexRecord(0x04, 0, {0, 0, 0})}), 1,
       "an extended address record holds 2 bytes, this one 3"},
      {"data past offset 0xFFFF",
       lines({kFourBytes, hexRecord(0x00, 0xFFF8, std::vector<uint8_t>(16, 0xAA))}), 2,
       "data for addresses 0xFFF8 to 0x10007 runs past the 64 KB image"},
      {"unknown record type", lines({kFourBytes, hexRecord(0x06, 0, {1})}), 2,
       "record type 0x06 is no Intel HEX"},
      {"damaged last line without a line end", kFourBytes + "\n:0400040001020304", 2,
       "the byte count says 4"},
      {"line longer than any record", lines({kFourBytes, ":" + std::string(2000, '0')}), 2,
       "the line is longer than any record"},
      {"only an end-of-file record", lines({kEnd}), 0, "the file holds no data bytes"},
      {"empty text", "", 0, "the file holds no data bytes"},
      {"records of no bytes", lines({hexRecord(0x00, 0x0100, {}), kEnd}), 0,
       "the file holds no data bytes"},
  };
  return cases;
}

class IntelHexReaderTest : public ::testing::Test {
 protected:
  image::HexReadResult read(const std::string& text) {
    area_.fill(0x5A);  // a reader that skipped the erase fill would leave this
    std::istringstream stream(text);
    return image::readIntelHex(stream, area_);
  }

  bool areaIsErased() const {
    return std::all_of(area_.begin(), area_.end(), [](uint8_t byte) { return byte == 0xFF; });
  }

  // Starts as zeros, so a test that does not go through read() can still tell an erased area from
  // an untouched one.
  std::array<uint8_t, image::kHexAreaSize> area_{};
};

TEST_F(IntelHexReaderTest, BuildsTheImageOfEachGoodFile) {
  for (const GoodHexCase& c : goodCases()) {
    SCOPED_TRACE(c.label);
    const image::HexReadResult result = read(c.text);
    // An ASSERT ends the whole test at the first file refused, as the checks below mean nothing
    // without an image.
    ASSERT_TRUE(result.ok) << "line " << result.line << ": " << result.reason;
    EXPECT_EQ(result.length, c.length);
    EXPECT_EQ(result.checksum, c.checksum);
    // The fifth byte shows that the erased background starts right behind the data.
    EXPECT_EQ((std::vector<uint8_t>(area_.begin(), area_.begin() + 5)),
              (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04, 0xFF}));
    // This is the first byte past a 4096-byte image, so it must be erased for the short length as
    // well as the full one.
    EXPECT_EQ(area_[0x1000], 0xFF);
  }
}

TEST_F(IntelHexReaderTest, NamesTheLineAndTheFaultOfEachDamagedFile) {
  for (const BadHexCase& c : badCases()) {
    SCOPED_TRACE(c.label);
    const image::HexReadResult result = read(c.text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, c.line);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    // Several of these files have good records before the fault, so the reader must not leave
    // their bytes behind.
    EXPECT_TRUE(areaIsErased());
  }
}

TEST_F(IntelHexReaderTest, ReadsTheLongestRecordWhole) {
  // The byte count is a single byte, so 255 is the most a record can hold. Its line is one colon
  // and 2 * (4 + 255 + 1) digits, 521 characters.
  std::vector<uint8_t> data(255);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  const std::string record = hexRecord(0x00, 0x0100, data);
  ASSERT_EQ(record.size(), image::kLongestHexRecordLine);

  const image::HexReadResult result = read(lines({record, kEnd}));
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(result.dataBytes, 255u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), area_.begin() + 0x0100));
  // The data ends at 0x0100 + 254 = 0x01FE, so the next byte must still be erased.
  EXPECT_EQ(area_[0x01FF], 0xFF);
}

TEST_F(IntelHexReaderTest, AnAllErasedImageSumsTo0x8000) {
  // The two 0xFF bytes count as data, so the file is not refused as empty, yet they leave the area
  // as the erase did. The sum is 32768 * 0xFFFF = 0x7FFF8000, whose low 16 bits are 0x8000.
  const image::HexReadResult result = read(lines({hexRecord(0x00, 0x2000, {0xFF, 0xFF}), kEnd}));
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(result.length, 65536u);
  EXPECT_EQ(result.checksum, 0x8000);
}

TEST_F(IntelHexReaderTest, AFileThatCannotBeOpenedIsNamed) {
  image_test::TempFolder folder;
  const std::string missing = (folder.path() / "missing.hex").string();
  // The area is still all zeros here, so the check at the end shows that it is erased even when no
  // file could be opened.
  const image::HexReadResult result = image::readIntelHexFile(missing, area_);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.line, 0u);
  EXPECT_NE(result.reason.find("cannot open '" + missing + "'"), std::string::npos)
      << result.reason;
  EXPECT_TRUE(areaIsErased());
}

}  // namespace
