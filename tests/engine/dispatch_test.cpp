// Which sequence a device gets from its series, variant and version stamp,
// seen on the wire, and the error code the run ends with.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "isp/isp_context.h"
#include "isp/program_sn8.h"
#include "isp/snxisp.h"
#include "tests/engine/run_fixture.h"

namespace enginetest {
namespace {

// The values index kNames in nameOf, so a new one needs its name at the same position there.
enum class Ran { Nothing, A, B, C, D, E, BootPage, E88B, Sn32 };

const char* nameOf(Ran ran) {
  constexpr const char* kNames[] = {"nothing", "A", "B", "C", "D", "E", "boot page", "E88B", "SN32"};
  return kNames[static_cast<int>(ran)];
}

// Infers the sequence from its traces. Without an erase command (0x04) nothing ran; series 8 to 12
// are then told apart by number and erase address, and the others by the codes sent before the
// first erase and by the course of the progress.
Ran ranSequence(const std::vector<WireCommand>& commands, const std::vector<int32_t>& turns,
                int series) {
  if (!sent(commands, 0x04)) return Ran::Nothing;
  if (series >= 9 && series <= 11) return Ran::Sn32;
  if (series == 12) return Ran::E88B;
  if (series == 8) {
    const bool pageErased = std::any_of(commands.begin(), commands.end(), [](const WireCommand& c) {
      return c.code == 0x04 && c.start == 0x0F00;
    });
    return pageErased ? Ran::BootPage : Ran::E;
  }
  const std::vector<uint8_t> before = codesBeforeErase(commands);
  const auto has = [&](uint8_t code) {
    return std::find(before.begin(), before.end(), code) != before.end();
  };
  // The search starts at the second turn because the first is merely where recording began,
  // usually 0 itself. Turns 0, 100, 0, 100 mean B; 0, 100 mean A. There must be at least one turn.
  if (has(0x09)) {
    // B restarts its progress at 0 for the programming half; A does not.
    const bool restarted = std::find(turns.begin() + 1, turns.end(), 0) != turns.end();
    return restarted ? Ran::B : Ran::A;
  }
  return has(0x03) ? Ran::D : Ran::C;
}

// How the image's version stamp relates to the chip's: Equal leaves the demo image's default, the
// other two replace it in the test body.
enum class Stamp { Equal, Unstamped, Differs };

// The members with defaults come last so that most rows can stop after the error code, which is
// the value runToDone() must return.
struct DispatchCase {
  const char* chip;
  uint8_t variant;
  Stamp stamp;
  Ran expected;
  uint16_t error;
  std::optional<std::array<uint8_t, 4>> deviceAnswer = std::nullopt;  // overrides the chip's
  bool bootPage = false;
  // Where the chip row the variant selects looks for the stamp, when that is
  // not where the image has it: the device's answer is put there.
  std::optional<uint16_t> stampWord = std::nullopt;
};

// Used by GoogleTest to print a failing case. The variant is cast because a uint8_t would be
// streamed as a character.
std::ostream& operator<<(std::ostream& out, const DispatchCase& c) {
  return out << c.chip << " variant " << int(c.variant) << " stamp " << int(c.stamp);
}


class Dispatch : public EngineRun, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, RunsTheFittingSequence) {
  const DispatchCase& c = GetParam();
  // The keyboard has to be added before configureEngine, which takes the USB ids from it. The chip
  // name must be one forChip knows, as its answer is dereferenced unchecked.
  sim::KeyboardConfig keyboard = *sim::KeyboardConfig::forChip(c.chip);
  keyboard.variant = c.variant;
  keyboard.versionStamp = c.deviceAnswer;
  addKeyboard(keyboard);
  configureEngine(c.chip);

  sim::DemoImageRequest request{c.chip, 7, c.variant, std::nullopt, std::nullopt};
  if (c.stamp == Stamp::Unstamped) request.versionStamp = std::array<uint8_t, 4>{0, 0, 0, 0x33};
  if (c.stamp == Stamp::Differs) request.versionStamp = std::array<uint8_t, 4>{0x00, 0x01, 0x09, 0x09};
  loadDemoImage(request);
  // Patches the loaded image, so it has to follow loadDemoImage. stampWord counts 16-bit words:
  // 0x0F8C becomes byte offset 0x1F18, where variant 2 without a device answer of its own puts 00
  // 01 00 02.
  if (c.stampWord) {
    const std::array<uint8_t, 4> answer =
        c.deviceAnswer.value_or(std::array<uint8_t, 4>{0x00, 0x01, 0x00, c.variant});
    std::copy(answer.begin(), answer.end(), isp::ispContext().image.sn8.begin() + 2 * *c.stampWord);
  }
  if (c.bootPage) {
    const std::vector<uint8_t> page = sim::makeDemoBootPage(1);
    ASSERT_TRUE(isp::LoadBootPage(page.data(), page.size()));
  }

  // The transcript and the progress are read after this returns, when the run is over or was
  // refused at the start.
  EXPECT_EQ(runToDone(), c.error) << SnxISP_GetErrorMessage(SnxISP_GetErrorCode());
  const int series = keyboard.series;
  const Ran ran = ranSequence(hostCommands(backend_.transcript().transfers()),
                              clock_.progressTurns(), series);
  EXPECT_EQ(ran, c.expected) << "ran " << nameOf(ran) << ", expected " << nameOf(c.expected);
}

// One wrong answer, two results: the SN8F2251 row expects error 11 for it, the SN8F2267D row 12.
constexpr std::array<uint8_t, 4> kWrongChipId{0x00, 0x7F, 0x00, 0x00};

// Rows expecting Nothing carry an error code and the others 0, so a refused device must not have
// been sent an erase. Rows for one chip differ in a single condition where possible: SN8F2267D
// variant 1 ends with 13 without a boot page and runs the boot page sequence with one.
INSTANTIATE_TEST_SUITE_P(
    BySeriesVariantAndStamp, Dispatch,
    ::testing::Values(
        DispatchCase{"SN8F2251", 0, Stamp::Equal, Ran::B, 0},
        DispatchCase{"SN8F2251", 1, Stamp::Equal, Ran::A, 0},
        DispatchCase{"SN8F2251", 2, Stamp::Equal, Ran::Nothing, 13, std::nullopt, false, 0x0F8C},
        DispatchCase{"SN8F2251", 0, Stamp::Unstamped, Ran::B, 0},
        DispatchCase{"SN8F2251", 0, Stamp::Differs, Ran::Nothing, 12},
        DispatchCase{"SN8F2251", 0, Stamp::Equal, Ran::Nothing, 11, kWrongChipId},
        DispatchCase{"SN8F2271", 0, Stamp::Equal, Ran::D, 0},
        DispatchCase{"SN8F2271", 1, Stamp::Equal, Ran::C, 0},
        DispatchCase{"SN8F2271", 0, Stamp::Unstamped, Ran::D, 0},
        DispatchCase{"SN8F2283", 0, Stamp::Equal, Ran::B, 0},
        DispatchCase{"SN8F2283", 0, Stamp::Unstamped, Ran::Nothing, 12},
        DispatchCase{"SN8F2251B", 0, Stamp::Equal, Ran::A, 0},
        DispatchCase{"SN8F2251B", 0, Stamp::Unstamped, Ran::B, 0},
        DispatchCase{"SN8F2271B", 0, Stamp::Equal, Ran::C, 0},
        DispatchCase{"SN8F2271B", 0, Stamp::Unstamped, Ran::D, 0},
        DispatchCase{"SN8F2288B", 0, Stamp::Equal, Ran::B, 0},
        DispatchCase{"SN8F22E93", 0, Stamp::Equal, Ran::Nothing, 13},
        DispatchCase{"SN8F2270C", 0, Stamp::Equal, Ran::Nothing, 13},
        DispatchCase{"SN8F2267D", 0, Stamp::Equal, Ran::E, 0},
        DispatchCase{"SN8F2267D", 1, Stamp::Equal, Ran::Nothing, 13},
        DispatchCase{"SN8F2267D", 1, Stamp::Equal, Ran::BootPage, 0, std::nullopt, true},
        DispatchCase{"SN8F2267D", 0, Stamp::Equal, Ran::Nothing, 12, kWrongChipId},
        DispatchCase{"SN32F24x", 0, Stamp::Equal, Ran::Sn32, 0},
        DispatchCase{"SN32F23x", 0, Stamp::Equal, Ran::Sn32, 0},
        DispatchCase{"SN32F22x", 0, Stamp::Equal, Ran::Sn32, 0},
        DispatchCase{"SN32F24x", 0, Stamp::Equal, Ran::Nothing, 11,
                     std::array<uint8_t, 4>{0x20, 0x01, 0x00, 0x02}},
        DispatchCase{"SN8F22E88B", 0, Stamp::Equal, Ran::E88B, 0},
        DispatchCase{"SN8F22E88B", 0, Stamp::Unstamped, Ran::E88B, 0},
        DispatchCase{"SN8F22E88B", 1, Stamp::Equal, Ran::Nothing, 13},
        DispatchCase{"SN8F22E88B", 0, Stamp::Differs, Ran::Nothing, 12}));

}  // namespace
}  // namespace enginetest
