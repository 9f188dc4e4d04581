// Both SN8 loaders: the checks, their order and error codes, the checksum and the state a load
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "tests/image/image_fixtures.h"

namespace {

using image_test::sn8File;

// Feeds a table of SN8 images to SnxISP_LoadSN8FileData and SnxISP_LoadBuffer and compares the
// return value, the error code, the loaded flag, the checksum and the stored bytes with the
// expected ones. The fixture's load() picks the loader: it passes the bytes directly or writes
// them to a temporary file first. Both loaders work on the shared ISP context, so it is reset
// around each test and again before each pass of the table test. A chip name must be set before a
// load can succeed. The later tests look at what failed loads, a repeated chip name and unreadable
// paths leave behind.
enum class Loader { File, Buffer };

// The two error columns are separate because the loaders differ on two rows: for SN8F22E93 and
// SN8F2270C the file loader answers 5 where the buffer loader succeeds.
struct Sn8Case {
  const char* label;
  const char* chip;  // given to SnxISP_SetChipName; nullptr: no chip name set
  std::vector<uint8_t> file;
  uint16_t fileLoaderError;    // 0: the load succeeds
  uint16_t bufferLoaderError;  // 0: the load succeeds
  uint16_t checksum;           // after a successful load
};

// The vector is taken by value, so the caller's file stays as it was. The index must lie inside
// the file, since operator[] does not check it.
std::vector<uint8_t> withByte(std::vector<uint8_t> file, std::size_t index, uint8_t value) {
  file[index] = value;
  return file;
}

// Leaves the 256-byte header alone and fills the program with 3, 10, 17 and so on, wrapped to a
// byte. As 7 is odd, a block of 256 bytes holds each value once and sums to 0x7F80. For 20480
// program bytes that is 80 blocks, 0x27D800 in all, of which the 16-bit checksum keeps 0xD800.
std::vector<uint8_t> withPatternedProgram(std::vector<uint8_t> file) {
  for (std::size_t i = 256; i < file.size(); ++i) file[i] = static_cast<uint8_t>((i - 256) * 7 + 3);
  return file;
}

// The header ends exactly at byte 255: no zero byte stops the search before the end.
std::string headerEndingWith(const std::string& tail) {
  // Pads on the left so that the last character of tail lands on byte 255. "SN8F2251B " has 10
  // characters and gets 246 of padding, so its blank is still inside the header; without the blank
  // the name itself ends at 255. A tail longer than 256 would wrap the subtraction.
  return std::string(256 - tail.size(), 'x') + tail;
}

// File sizes here include the 256-byte header, so 20736 stands for 20480 program bytes. The rows
// also fix the order of the checks: without a chip name a 256-byte file gives 5 but a full-sized
// one gives 4, so the size floor comes first. The floor itself is passed at 257 bytes, which then
// fails with 6.
const std::vector<Sn8Case>& sn8Cases() {
  static const std::vector<Sn8Case> cases = {
      {"chip size, name and blank in header", "SN8F2251B", sn8File("SN8F2251B V1.00", 20736), 0, 0,
       0xB000},
      {"program bytes are summed", "SN8F2251B", withPatternedProgram(sn8File("SN8F2251B ", 20736)),
       0, 0, 0xD800},
      {"one byte more than the chip's size", "SN8F2251B", sn8File("SN8F2251B ", 20737), 6, 6, 0},
      {"name after the first zero byte", "SN8F2251B",
       sn8File(std::string("ab\0SN8F2251B ", 13), 20736), 6, 6, 0},
      {"name without its blank", "SN8F2251B", sn8File("SN8F2251B", 20736), 6, 6, 0},
      {"name followed by another character", "SN8F2251B", sn8File("SN8F2251B_", 20736), 6, 6, 0},
      {"name of a longer chip", "SN8F2251", sn8File("SN8F22511 ", 20736), 6, 6, 0},
      {"name in lower case", "SN8F2251B", sn8File("sn8f2251b ", 20736), 6, 6, 0},
      {"blank at byte 255", "SN8F2251B", sn8File(headerEndingWith("SN8F2251B "), 20736), 0, 0,
       0xB000},
      {"blank would be byte 256", "SN8F2251B",
       withByte(sn8File(headerEndingWith("SN8F2251B"), 20736), 256, ' '), 6, 6, 0},
      {"257 bytes", "SN8F2251B", sn8File("SN8F2251B ", 257), 6, 6, 0},
      {"256 bytes", "SN8F2251B", sn8File("SN8F2251B ", 256), 5, 5, 0},
      {"empty", "SN8F2251B", {}, 5, 5, 0},
      {"longer than the largest program memory", "SN8F22E88B", sn8File("SN8F22E88B ", 40000), 6, 6,
       0},
      {"no chip name", nullptr, sn8File("SN8F2251B ", 20736), 4, 4, 0},
      {"size floor before chip name", nullptr, sn8File("SN8F2251B ", 256), 5, 5, 0},
      {"SN8F2271 (series 1)", "SN8F2271", sn8File("SN8F2271 ", 10496), 0, 0, 0xD800},
      {"SN8F2288B (series 5)", "SN8F2288B", sn8File("SN8F2288B ", 24832), 0, 0, 0xA000},
      {"SN8F22E93 (series 6)", "SN8F22E93", sn8File("SN8F22E93 ", 33024), 5, 0, 0x8000},
      {"SN8F2270C (series 7)", "SN8F2270C", sn8File("SN8F2270C ", 10496), 5, 0, 0xD800},
      {"SN8F2267D (series 8)", "SN8F2267D", sn8File("SN8F2267D ", 8448), 0, 0, 0xE000},
      {"SN8F22E87B (series 12)", "SN8F22E87B", sn8File("SN8F22E87B ", 33024), 0, 0, 0x8000},
      {"size of another family", "SN8F2283", sn8File("SN8F2283 ", 20736), 6, 6, 0},
      {"SN32F23x takes no SN8 file", "SN32F23x", sn8File("SN32F23x ", 32768), 5, 5, 0},
  };
  return cases;
}

class Sn8LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { isp::resetIspContext(); }
  void TearDown() override { isp::resetIspContext(); }

  // Repeated file loads overwrite the same image.sn8. A temporary string returned by write would
  // live until the end of the full expression, so the pointer stays valid during the load.
  uint8_t load(Loader loader, const std::vector<uint8_t>& file) {
    if (loader == Loader::Buffer) {
      return SnxISP_LoadBuffer(file.data(), static_cast<uint32_t>(file.size()));
    }
    return SnxISP_LoadSN8FileData(folder_.write("image.sn8", file).c_str());
  }

  image_test::TempFolder folder_;
};

TEST_F(Sn8LoaderTest, AnswersEachCaseThroughBothLoaders) {
  for (const Sn8Case& c : sn8Cases()) {
    for (const Loader loader : {Loader::File, Loader::Buffer}) {
      SCOPED_TRACE(std::string(c.label) + (loader == Loader::File ? " (file)" : " (buffer)"));
      // The chip name, error code and image of the previous pass would otherwise carry over, and
      // the rows without a chip name would run with one.
      isp::resetIspContext();
      if (c.chip != nullptr) {
        ASSERT_EQ(SnxISP_SetChipName(c.chip), 1);
      }
      const uint16_t error = loader == Loader::File ? c.fileLoaderError : c.bufferLoaderError;
      // A reference, not a copy, so the checks below see what the load changes.
      const image::ImageBuffer& image = isp::ispContext().image;

      EXPECT_EQ(load(loader, c.file), error == 0 ? 1 : 0);
      EXPECT_EQ(SnxISP_GetErrorCode(), error);
      EXPECT_EQ(image.loaded, error == 0);
      EXPECT_EQ(SnxISP_GetSN8CheckSum(), error == 0 ? c.checksum : 0);
      if (error == 0) {
        // An assertion, because comparing the bytes means little once the length is wrong.
        ASSERT_EQ(image.length, c.file.size() - 256);
        // The header is checked but not stored: byte 256 of the file becomes byte 0 of the image.
        EXPECT_TRUE(std::equal(c.file.begin() + 256, c.file.end(), image.sn8.begin()));
      }
    }
  }
}

TEST_F(Sn8LoaderTest, FailedLoadClearsFlagAndChecksumButKeepsEarlierBytes) {
  ASSERT_EQ(SnxISP_SetChipName("SN8F2251B"), 1);
  const auto good = withPatternedProgram(sn8File("SN8F2251B ", 20736));
  ASSERT_EQ(load(Loader::Buffer, good), 1);

  // 257 bytes pass the size floor and fail on the chip's size, so the failure comes after the
  // first check.
  EXPECT_EQ(load(Loader::File, sn8File("SN8F2251B ", 257)), 0);
  const image::ImageBuffer& image = isp::ispContext().image;
  EXPECT_FALSE(image.loaded);
  EXPECT_EQ(SnxISP_GetSN8CheckSum(), 0);
  // The length still describes the earlier 20480 bytes. Code that wants to know whether an image
  // is usable must therefore look at the loaded flag and not at the length.
  EXPECT_EQ(image.length, 20480u);
  EXPECT_TRUE(std::equal(good.begin() + 256, good.end(), image.sn8.begin()));
}

// The file loader refuses SN8F22E93 only after reading: the new bytes and length stay in place.
TEST_F(Sn8LoaderTest, UnsupportedSeriesLeavesTheReadBytes) {
  ASSERT_EQ(SnxISP_SetChipName("SN8F22E93"), 1);
  const auto file = withPatternedProgram(sn8File("SN8F22E93 ", 33024));
  EXPECT_EQ(load(Loader::File, file), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 5);
  const image::ImageBuffer& image = isp::ispContext().image;
  EXPECT_EQ(image.length, 32768u);
  EXPECT_TRUE(std::equal(file.begin() + 256, file.end(), image.sn8.begin()));
  // The checksum reads 0 although the complete program is in the buffer.
  EXPECT_EQ(SnxISP_GetSN8CheckSum(), 0);
}

// Even the same name drops the image, so a caller has to set the chip name before loading, not
// after.
TEST_F(Sn8LoaderTest, SettingTheChipNameAgainClearsTheLoadedImage) {
  ASSERT_EQ(SnxISP_SetChipName("SN8F2251B"), 1);
  ASSERT_EQ(load(Loader::File, sn8File("SN8F2251B ", 20736)), 1);
  ASSERT_EQ(SnxISP_SetChipName("SN8F2251B"), 1);
  EXPECT_EQ(SnxISP_GetSN8CheckSum(), 0);
  EXPECT_FALSE(isp::ispContext().image.loaded);
}

TEST_F(Sn8LoaderTest, WhatIsNoReadableFileFailsWithFive) {
  ASSERT_EQ(SnxISP_SetChipName("SN8F2251B"), 1);
  const std::string missing = (folder_.path() / "missing.sn8").string();
  const std::string folder = folder_.path().string();
  for (const char* path :
       {missing.c_str(), folder.c_str(), "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(path == nullptr ? "null path" : path);
    // Clears the 5 left by the previous path, so that each path has to record the error itself.
    isp::SNX_SetError(0);
    EXPECT_EQ(SnxISP_LoadSN8FileData(path), 0);
    EXPECT_EQ(SnxISP_GetErrorCode(), 5);
  }
  // The length is the right one for this chip, so the null pointer alone has to cause the refusal.
  EXPECT_EQ(SnxISP_LoadBuffer(nullptr, 20736), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 5);
}

TEST_F(Sn8LoaderTest, NoPathLeavesAFileOpen) {
  ASSERT_EQ(SnxISP_SetChipName("SN8F22E93"), 1);
  // The process has descriptors of its own open, so the test compares with a starting count
  // instead of a fixed number. The loads that follow leave the loader at different points, and
  // none may add a descriptor.
  const std::size_t before = image_test::openDescriptorCount();
  load(Loader::File, sn8File("SN8F22E93 ", 33024));  // fails after reading
  load(Loader::File, sn8File("SN8F22E93 ", 256));    // fails on the size floor
  load(Loader::File, sn8File("SN8F2251B ", 33024));  // fails on the header
  load(Loader::File, sn8File("SN8F22E93 ", 20000));  // fails on the size
  ASSERT_EQ(SnxISP_SetChipName("SN8F22E88B"), 1);
  EXPECT_EQ(load(Loader::File, sn8File("SN8F22E88B ", 33024)), 1);
  EXPECT_EQ(SnxISP_SetChipName("SN8F9999"), 0);
  load(Loader::File, sn8File("SN8F22E88B ", 33024));  // fails without a chip name
  EXPECT_EQ(image_test::openDescriptorCount(), before);
}

}  // namespace
