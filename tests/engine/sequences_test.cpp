// Each sequence's success path: what the device holds afterwards.
#include <array>
#include <string>
#include <vector>

#include "isp/chip_parameters.h"
#include "isp/isp_context.h"
#include "isp/program_sn8.h"
#include "isp/snxisp.h"
#include "tests/engine/run_fixture.h"

namespace enginetest {
namespace {

// Each value packs two 16-bit option words, low half first: 0x9ABC1357 holds word 0x1357, then
// 0x9ABC. Flash stores the bytes little-endian, so 0x1357 appears as 0x57, 0x13 in the merged
// pages below.
constexpr std::array<uint32_t, 2> kImageOptions{0x9ABC1357, 0x2468ACE0};

// Copies the half-open range [begin, end). Nothing checks the bounds, so the caller must keep end
// within the vector.
std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, std::size_t begin, std::size_t end) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(begin),
          bytes.begin() + static_cast<std::ptrdiff_t>(end)};
}

struct SuccessCase {
  const char* chip;
  uint8_t variant;
  std::size_t programmedBegin;  // bytes the data packets carry
  std::size_t programmedEnd;
  // When false, the test doesn't compare the option values at all, so a sequence that merges or
  // skips them can still share the flash check.
  bool optionsFromImage;  // both option values as the image has them
};

class SequenceSuccess : public EngineRun, public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(SequenceSuccess, LeavesTheImageInFlashAndTheChipInUserMode) {
  const SuccessCase& c = GetParam();
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip(c.chip);
  config.variant = c.variant;
  // The configuration goes in by value, so the variant has to be set before this call. The
  // keyboard must also exist before configureEngine, which takes the identifiers of the first one.
  sim::SimulatedKeyboard& keyboard = addKeyboard(config);
  configureEngine(c.chip);
  const sim::DemoImage image = loadDemoImage({c.chip, 11, c.variant, std::nullopt, kImageOptions});

  // A start that fails returns its code here too, so the memory checks below are reached only
  // after a run that started and ended without error.
  ASSERT_EQ(runToDone(), 0) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  EXPECT_FALSE(keyboard.inIspMode());
  EXPECT_EQ(slice(keyboard.programMemory(), c.programmedBegin, c.programmedEnd),
            slice(image.memory, c.programmedBegin, c.programmedEnd));
  if (c.optionsFromImage) {
    const std::vector<uint32_t> options = keyboard.codeOptions();
    // Stops the test before the two indexed reads if the device reports fewer than two values.
    ASSERT_GE(options.size(), 2u);
    EXPECT_EQ(options[0], kImageOptions[0]);
    EXPECT_EQ(options[1], kImageOptions[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EverySequence, SequenceSuccess,
    ::testing::Values(SuccessCase{"SN8F2251B", 0, 16, 0x3F00, true},   // profile A
                      SuccessCase{"SN8F2251", 0, 16, 0x4000, true},    // profile B
                      SuccessCase{"SN8F2283", 0, 16, 0x5000, true},    // profile B, SN8F2280
                      SuccessCase{"SN8F2267D", 0, 16, 0x1A00, false},  // profile E
                      SuccessCase{"SN8F22E88B", 0, 0, 0x7600, false},
                      SuccessCase{"SN32F24x", 0, 0, 0x10000, false},
                      SuccessCase{"SN32F23x", 0, 0, 0x8000, false},
                      SuccessCase{"SN32F22x", 0, 0, 0x4000, false}));

// Profiles C and D write the chip's own option word a back with the image's
// other three words, and leave that word in the image buffer.
class KeepsWordA : public EngineRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeepsWordA, WritesTheDevicesWordABackWithTheImagesOthers) {
  const char* chip = GetParam();
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip(chip);
  // Word a is the low half, 0xBEEF. The zero high half and the all-ones second value differ from
  // the image's, so the result shows which side each word came from.
  config.codeOptions = {0x0000BEEF, 0xFFFFFFFF};
  sim::SimulatedKeyboard& keyboard = addKeyboard(config);
  configureEngine(chip);
  loadDemoImage({chip, 3, 0, std::nullopt, kImageOptions});

  ASSERT_EQ(runToDone(), 0) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  // High half 0x9ABC from the image, low half 0xBEEF from the device, in place of the image's
  // 0x1357.
  EXPECT_EQ(keyboard.codeOptions()[0], 0x9ABCBEEFu);
  EXPECT_EQ(keyboard.codeOptions()[1], kImageOptions[1]);
  // 0x13FC is a word address and the buffer holds bytes, so word a starts at byte 0x27F8, low byte
  // first.
  const uint8_t* wordA = isp::ispContext().image.sn8.data() + 2 * 0x13FC;
  EXPECT_EQ(wordA[0] | wordA[1] << 8, 0xBEEF);
}

INSTANTIATE_TEST_SUITE_P(ProfilesCAndD, KeepsWordA, ::testing::Values("SN8F2271B", "SN8F2271"));


TEST_F(EngineRun, BootPageSequenceMergesDeviceAndImageOptionBits) {
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip("SN8F2267D");
  config.variant = 1;
  // Four distinct values, so each merged byte below can be traced to the device or the image.
  config.codeOptions = {0x11111111, 0x22222222, 0x01C4B5A6, 0x00E2D7C8};
  sim::SimulatedKeyboard& keyboard = addKeyboard(config);
  configureEngine("SN8F2267D");
  loadDemoImage({"SN8F2267D", 5, 1, std::nullopt, kImageOptions});
  const std::vector<uint8_t> page = sim::makeDemoBootPage(1);
  ASSERT_TRUE(isp::LoadBootPage(page.data(), page.size()));

  ASSERT_EQ(runToDone(), 0) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  const std::vector<uint8_t> memory = keyboard.programMemory();
  // The 512-byte page ends with 16 option bytes, so only its first 496 are compared with the boot
  // page; 0x1E00 + 496 is 0x1FF0, where the merged options begin.
  EXPECT_EQ(slice(memory, 0x1E00, 0x1E00 + 496), slice(page, 0, 496));
  // 0x0FF8..0x0FFB the device's D0 and D1; 0x0FFC and 0x0FFE the image's;
  // 0x0FFD low from D2, high the image's with bit 0 from D2; 0x0FFF low:
  // image bits 0-3, bit 4 set, bits 5-6 from D3, bit 7 only if both have it.
  const std::vector<uint8_t> merged{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22,
                                    0x57, 0x13, 0xC4, 0x9B, 0xE0, 0xAC, 0x78, 0x24};
  // The two mixed words: 0x9B is the image's 0x9A with bit 0 from the device's 0x01. In 0x78, the
  // image's 0x68 gives 8, bit 4 adds 0x10, the device's 0xE2 gives 0x60, and bit 7 stays clear
  // because the image lacks it.
  EXPECT_EQ(slice(memory, 0x1FF0, 0x2000), merged);
  EXPECT_FALSE(keyboard.inIspMode());
  EXPECT_EQ(clock_.progress().back(), 0);  // the boot page leaves the progress at 0
}

TEST_F(EngineRun, E88BMergesTheOptionPage) {
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip("SN8F22E88B");
  config.codeOptions = {0x11111111, 0x22222222, 0x03C4B5A6, 0xFFF2E7D8};
  sim::SimulatedKeyboard& keyboard = addKeyboard(config);
  configureEngine("SN8F22E88B");
  const sim::DemoImage image = loadDemoImage({"SN8F22E88B", 5, 0, std::nullopt, kImageOptions});

  ASSERT_EQ(runToDone(), 0) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  const std::vector<uint8_t> memory = keyboard.programMemory();
  EXPECT_EQ(slice(memory, 0x7E00, 0x7FF0), slice(image.memory, 0x7E00, 0x7FF0));
  // Device words 0x3FF8..0x3FFC and 0x3FFE, 0x3FFD from both, 0x3FFF the image's.
  const std::vector<uint8_t> merged{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22,
                                    0xA6, 0xB5, 0xC4, 0x9B, 0xD8, 0xE7, 0x68, 0x24};
  // The device's 0x03C4 and the image's 0x9ABC give 0x9BC4: low byte from the device, and bit 0 of
  // the high byte set although the image's 0x9A has it clear. The device's last high half, 0xFFF2,
  // gives way to the image's 0x2468.
  EXPECT_EQ(slice(memory, 0x7FF0, 0x8000), merged);
  EXPECT_EQ(clock_.progress().back(), 100);
}

TEST_F(EngineRun, E88BWithCodeSecurityOnLeavesTheOptionPageAlone) {
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip("SN8F22E88B");
  config.codeSecurity = true;
  sim::SimulatedKeyboard& keyboard = addKeyboard(config);
  // Taken before the run as a separate copy, covering the whole 512-byte page including its 16
  // option bytes.
  const std::vector<uint8_t> pageBefore = slice(keyboard.programMemory(), 0x7E00, 0x8000);
  configureEngine("SN8F22E88B");
  loadDemoImage({"SN8F22E88B", 5, 0, std::nullopt, kImageOptions});

  // Leaving the page unwritten is not an error: the run still ends with 0.
  EXPECT_EQ(runToDone(), 0);
  EXPECT_EQ(slice(keyboard.programMemory(), 0x7E00, 0x8000), pageBefore);
  EXPECT_FALSE(keyboard.inIspMode());
}

class Sn32Security : public EngineRun, public ::testing::WithParamInterface<int32_t> {};

TEST_P(Sn32Security, ProgramsTheSecurityWordOfTheLevel) {
  // Indexed by the security level, so level 2 expects 0xA5A5.
  const std::array<uint16_t, 4> words{0xFFFF, 0x5A5A, 0xA5A5, 0x55AA};
  const int32_t level = GetParam();
  sim::SimulatedKeyboard& keyboard = addKeyboard(*sim::KeyboardConfig::forChip("SN32F22x"));
  configureEngine("SN32F22x", level);
  loadDemoImage({"SN32F22x", 2, 0, std::nullopt, std::nullopt});

  ASSERT_EQ(runToDone(), 0) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  // The security word is the high half of the first option value; at() throws if the device
  // reports none.
  EXPECT_EQ(keyboard.codeOptions().at(0) >> 16, words[std::size_t(level)]);
}

INSTANTIATE_TEST_SUITE_P(Levels0To3, Sn32Security, ::testing::Values(0, 1, 2, 3));

TEST_F(EngineRun, ProfileBProgressRestartsForTheProgrammingHalf) {
  addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
  configureEngine("SN8F2251");
  loadDemoImage({"SN8F2251", 1, 0, std::nullopt, std::nullopt});

  ASSERT_EQ(runToDone(), 0);
  // One climb to 50, a drop to 0, then a climb to 100. Progress such as 0, 20, 50, 0, 70, 100
  // gives this list, and one more drop on the way would add entries.
  EXPECT_EQ(clock_.progressTurns(), (std::vector<int32_t>{0, 50, 0, 100}));
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// The SN8F2267D has no oscillator bits: even an unreadable option read with
// the check on passes it (the unread security bits then stop the page write).
TEST_F(EngineRun, BootPageOscillatorCheckPassesWithoutOscillatorBits) {
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip("SN8F2267D");
  config.variant = 1;
  sim::SimulatedKeyboard& keyboard = addKeyboard(config);
  // Only the first option read goes unanswered.
  keyboard.addFault({sim::FaultKind::NoAnswer, 0x09, 1});
  configureEngine("SN8F2267D");
  loadDemoImage({"SN8F2267D", 5, 1, std::nullopt, std::nullopt});
  const std::vector<uint8_t> page = sim::makeDemoBootPage(1);
  ASSERT_TRUE(isp::LoadBootPage(page.data(), page.size()));
  SnxISP_SetXtalEnable(1);

  // On an SN8F2251 the same fault with the check on ends in 15, the oscillator error. Getting 24
  // shows that the run went past that check and stopped later, at the security bits.
  EXPECT_EQ(runToDone(), 24);
  EXPECT_FALSE(keyboard.inIspMode());
}

}  // namespace
}  // namespace enginetest
