// Demo images: valid SN8 files and Intel HEX text, synthetic and repeatable.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/demo_image.h"
#include "sim_host.h"

namespace sim_test {
namespace {

// A failed request is recorded with its error text and an empty image returned, so the caller goes
// on without touching an empty optional. ASSERT_TRUE cannot be used here because it needs a
// function returning void.
sim::DemoImage make(const sim::DemoImageRequest& request) {
  std::string error;
  std::optional<sim::DemoImage> image = sim::makeDemoImage(request, error);
  EXPECT_TRUE(image) << error;
  return image.value_or(sim::DemoImage{});
}

// std::stoi takes a std::string, hence the copy. It throws when the text does not start with a hex
// digit, which fails the test.
uint8_t hexValue(std::string_view digits) {
  return static_cast<uint8_t>(std::stoi(std::string(digits), nullptr, 16));
}

TEST(SimDemoImage, Sn8FileHasHeaderSizeStampAndOptionsOfTheChip) {
  struct Case {
    const char* chip;
    std::size_t fileBytes;
    uint32_t stampOffset;
    uint32_t optionOffset;
  };
  // Offsets are word addresses doubled into byte offsets. For SN8F2251 the options start at 2 *
  // 0x27FC = 0x4FF8 and their 8 bytes end at 0x5000; with the 256-byte header the file has 0x5100
  // bytes.
  const Case cases[] = {{"SN8F2251", 0x5100, 2 * 0x200C, 2 * 0x27FC},
                        {"SN8F2277B", 0x2900, 2 * 0x0F8C, 2 * 0x13FC},
                        {"SN8F2288", 0x6100, 2 * 0x288C, 2 * 0x2FFC},
                        {"SN8F22E93", 0x8100, 2 * 0x3A8C, 2 * 0x3FFC},
                        {"SN8F2267D", 0x2100, 2 * 0x0D10, 2 * 0x0FFC},
                        {"SN8F22E84B", 0x8100, 2 * 0x3C10, 2 * 0x3FFC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    const sim::DemoImage image = make({c.chip, 7, 0, std::array<uint8_t, 4>{1, 2, 3, 4},
                                       std::array<uint32_t, 2>{0x11223344, 0x55667788}});
    EXPECT_FALSE(image.hexFormat);
    ASSERT_EQ(image.file.size(), c.fileBytes);
    // The string is read up to the first zero byte. A length below 256 shows that the text and its
    // zero fit in the header and do not run into the program memory behind it.
    const std::string header(
        reinterpret_cast<const char*>(image.file.data()));  // to the first zero
    EXPECT_LT(header.size(), 256u);
    // The blank after the name keeps a longer chip name with the same beginning from matching.
    EXPECT_NE(header.find(std::string(c.chip) + " "), std::string::npos);
    EXPECT_TRUE(std::equal(image.memory.begin(), image.memory.end(), image.file.begin() + 256));
    // The stamp bytes 1, 2, 3, 4 read back as 0x04030201 because the lowest byte comes first.
    EXPECT_EQ(answer32(image.memory, c.stampOffset), 0x04030201u);
    EXPECT_EQ(answer32(image.memory, c.optionOffset), 0x11223344u);
    EXPECT_EQ(answer32(image.memory, c.optionOffset + 4), 0x55667788u);
  }
}

TEST(SimDemoImage, DefaultStampIsWhatTheSimulatedChipReports) {
  // The stamp is left empty in the request, so the generator fills in its default for variant 1.
  const sim::DemoImage image = make({"SN8F2271", 1, 1, {}, {}});
  EXPECT_EQ(Bytes(image.memory.begin() + 2 * 0x0F8C, image.memory.begin() + 2 * 0x0F8C + 4),
            (Bytes{0x00, 0x02, 0x00, 0x01}));
}

TEST(SimDemoImage, HexImageIsValidRecordsCoveringTheFlash) {
  const sim::DemoImage image = make({"SN32F23x", 3, 0, {}, {}});
  EXPECT_TRUE(image.hexFormat);
  ASSERT_EQ(image.memory.size(), 0x8000u);
  // Starts as blank flash. A byte that no record covers stays 0xFF, so the final comparison passes
  // only if the gaps are blank in the image too.
  Bytes loaded(0x8000, 0xFF);
  std::size_t lineStart = 0;
  bool ended = false;
  const std::string text(image.file.begin(), image.file.end());
  while (lineStart < text.size()) {
    const std::size_t lineEnd = text.find('\n', lineStart);
    ASSERT_NE(lineEnd, std::string::npos) << "every line ends with a line end";
    const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
    ASSERT_EQ(line[0], ':');
    unsigned sum = 0;
    // The pairs after the colon include the record's checksum, which brings the low byte of the
    // sum to zero. For ":00000001FF" it is 1 + 0xFF = 0x100. A single character left at the end,
    // such as a carriage return, is not read.
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) sum += hexValue(line.substr(i, 2));
    EXPECT_EQ(sum & 0xFF, 0u) << line;
    const uint8_t count = hexValue(line.substr(1, 2));
    // Fields sit at fixed places: count at 1, address at 3 with the high byte first, type at 7,
    // data from 9. Sixteen address bits are enough for 0x8000 bytes.
    const uint16_t address =
        static_cast<uint16_t>(hexValue(line.substr(3, 2)) << 8 | hexValue(line.substr(5, 2)));
    const uint8_t type = hexValue(line.substr(7, 2));
    if (type == 1) ended = true;
    // Only type 0 carries image data; other records pass the checksum test but write nothing.
    for (uint8_t k = 0; k < count && type == 0; ++k)
      loaded[address + k] = hexValue(line.substr(9 + 2 * k, 2));
    lineStart = lineEnd + 1;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(loaded, image.memory);
  EXPECT_NE(answer32(image.memory, 0x1FC), 0x54711688u);  // not tagged as a 4 KB image
}

TEST(SimDemoImage, SeedDecidesTheCode) {
  // Equal seeds must give equal files byte for byte, so a failing run can be repeated; the next
  // line shows that another seed changes the memory.
  EXPECT_EQ(make({"SN8F2251", 5, 0, {}, {}}).file, make({"SN8F2251", 5, 0, {}, {}}).file);
  EXPECT_NE(make({"SN8F2251", 5, 0, {}, {}}).memory, make({"SN8F2251", 6, 0, {}, {}}).memory);
  EXPECT_EQ(make({"SN32F22x", 5, 0, {}, {}}).suggestedFileName, "SN32F22x-seed5.hex");
}

TEST(SimDemoImage, BootPageCarriesTheBootLoaderIdsAndBlankHostWords) {
  const Bytes page = sim::makeDemoBootPage(4);
  ASSERT_EQ(page.size(), 512u);
  bool vendor = false;
  bool product = false;
  // Scans the words at even offsets below 496 for both IDs, wherever they lie. The remaining 16 of
  // the 512 bytes must be blank.
  for (std::size_t i = 0; i < 496; i += 2) {
    vendor = vendor || answer16(page, i) == 0x0C45;
    product = product || answer16(page, i) == 0x7800;
  }
  EXPECT_TRUE(vendor && product);
  EXPECT_EQ(Bytes(page.begin() + 496, page.end()), Bytes(16, 0xFF));
  EXPECT_NE(page, sim::makeDemoBootPage(5));
}

TEST(SimDemoImage, UnknownChipIsNamed) {
  std::string error;
  EXPECT_FALSE(sim::makeDemoImage({"SN9X", 1, 0, {}, {}}, error));
  EXPECT_NE(error.find("SN9X"), std::string::npos);
}

}  // namespace
}  // namespace sim_test
