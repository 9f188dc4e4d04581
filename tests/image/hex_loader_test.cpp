// SnxISP_LoadHexFileData: true or false, no error code, and a failed load keeps the previous
// length and checksum while the HEX area is left erased.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "tests/image/image_fixtures.h"

namespace {

using image_test::hexRecord;

// Loads HEX files through the library's C interface and checks the outcome in the shared context
// that isp::ispContext() returns. That context outlives a single test, so it is reset before and
// after each one, and a chip is chosen before a test body runs. The input files live in a
// temporary folder that goes with the fixture.
class HexLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    isp::resetIspContext();
    // A fatal failure in SetUp keeps the test body from running without a chip.
    ASSERT_EQ(SnxISP_SetChipName("SN32F24x"), 1);
  }
  void TearDown() override { isp::resetIspContext(); }

  std::string write(const std::string& name, const std::string& text) {
    return folder_.write(name, text);
  }

  static bool hexAreaIsErased() {
    const auto& hex = isp::ispContext().image.hex;
    return std::all_of(hex.begin(), hex.end(), [](uint8_t byte) { return byte == 0xFF; });
  }

  image_test::TempFolder folder_;
};

TEST_F(HexLoaderTest, LoadsAnImageAndReportsItsChecksum) {
  // The second record fills 0x01FC to 0x01FF with the small-image tag, which cuts the length from
  // 65536 to 4096 bytes.
  const std::string text = hexRecord(0x00, 0x0000, {0x01, 0x02, 0x03, 0x04}) + "\n" +
                           hexRecord(0x00, 0x01FC, {0x88, 0x16, 0x71, 0x54}) + "\n:00000001FF\n";
  EXPECT_EQ(SnxISP_LoadHexFileData(write("tagged.hex", text).c_str()), 1);
  const image::ImageBuffer& image = isp::ispContext().image;
  EXPECT_EQ(image.length, 4096u);
  EXPECT_EQ(SnxISP_GetSN8CheckSum(), 0x6901);
  EXPECT_EQ(image.hex[3], 0x04);
  EXPECT_EQ(image.hex[0x1FF], 0x54);
}

TEST_F(HexLoaderTest, AFailedLoadKeepsLengthAndChecksumAndErasesTheArea) {
  ASSERT_EQ(SnxISP_LoadHexFileData(write("good.hex", image_test::hexImageText(65536)).c_str()), 1);
  // A reference, so each later read sees the current state. The length and checksum below are
  // copies that hold the values from before the failures.
  const image::ImageBuffer& image = isp::ispContext().image;
  const uint32_t length = image.length;
  const uint16_t checksum = image.checksum;
  ASSERT_EQ(length, 65536u);

  // The first record is good and the second is cut short: two data bytes need 14 digits, and it
  // has 12. The area must end up erased although good data came before the fault.
  const std::string damaged = hexRecord(0x00, 0, {1, 2}) + "\n:0200020001FF\n";
  const std::string missing = (folder_.path() / "missing.hex").string();
  const std::string folder = folder_.path().string();
  for (const std::string& path : {write("damaged.hex", damaged), missing, folder}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(SnxISP_LoadHexFileData(path.c_str()), 0);
    EXPECT_EQ(image.length, length);
    EXPECT_EQ(SnxISP_GetSN8CheckSum(), checksum);
    EXPECT_TRUE(hexAreaIsErased());
  }
  EXPECT_EQ(SnxISP_LoadHexFileData(nullptr), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
}

TEST_F(HexLoaderTest, LeavesTheSn8LoadedFlagAlone) {
  isp::ispContext().image.loaded = true;
  EXPECT_EQ(SnxISP_LoadHexFileData(write("one.hex", hexRecord(0x00, 0, {1}) + "\n").c_str()), 1);
  EXPECT_TRUE(isp::ispContext().image.loaded);
}

TEST_F(HexLoaderTest, NoPathLeavesAFileOpen) {
  const std::size_t before = image_test::openDescriptorCount();
  SnxISP_LoadHexFileData(write("good.hex", hexRecord(0x00, 0, {1}) + "\n").c_str());
  // The record's bytes add up to 2, so its checksum would have to be FE, not FF. With the good
  // file before it and the folder after it, this covers a success and two kinds of failure.
  SnxISP_LoadHexFileData(write("bad.hex", ":0100000001FF\n").c_str());
  SnxISP_LoadHexFileData(folder_.path().string().c_str());
  EXPECT_EQ(image_test::openDescriptorCount(), before);
}

}  // namespace
