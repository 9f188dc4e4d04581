// Damaged images and odd settings through tavrel-isp: a clear message naming
// the file or key, the right exit status, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "sim/demo_image.h"
#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

struct BadInput {
  const char* name;
  const char* chip;         // --chip, or empty to take the settings' one
  std::string imageBytes;   // written as the image file
  std::string settings;     // written as Config.ini
  int exitStatus;
  const char* message;      // part of standard error or output
  bool demoImage = false;   // a sound image for the chip instead of imageBytes
};

std::ostream& operator<<(std::ostream& out, const BadInput& c) { return out << c.name; }

std::string sn8Header(const std::string& name) {
  std::string header = name + " demo";
  header.resize(256, '\0');
  return header;
}

class CliBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(CliBadInput, FailsClearlyWithTheRightStatus) {
  const BadInput& c = GetParam();
  test_support::TemporaryFolder folder;
  const std::string image = folder.file("image.bin");
  std::string bytes = c.imageBytes;
  if (c.demoImage) {
    std::string error;
    const auto demo = sim::makeDemoImage({c.chip, 1, 0, std::nullopt, std::nullopt}, error);
    bytes.assign(demo->file.begin(), demo->file.end());
  }
  test_support::writeBytes(image, bytes);
  test_support::writeBytes(folder.file("Config.ini"), c.settings);
  std::vector<std::string> arguments = {"flash", "--config", folder.file("Config.ini"), "--simulate",
                                        "--virtual-clock", "--quiet", image};
  if (*c.chip != '\0') arguments.insert(arguments.end(), {"--chip", c.chip});

  const ProcessResult result = runTavrelIsp(arguments);
  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.standardError;
  EXPECT_NE((result.standardError + result.standardOutput).find(c.message), std::string::npos)
      << result.standardError << result.standardOutput;
}

INSTANTIATE_TEST_SUITE_P(
    DamagedImagesAndSettings, CliBadInput,
    ::testing::Values(
        BadInput{"EmptyImage", "SN8F2251", "", "", 5, "Load SN8 File Failed!!"},
        BadInput{"ShortSn8", "SN8F2251", sn8Header("SN8F2251 ") + "x", "", 6, "Not a valid SN8 file"},
        BadInput{"Sn8ForAnotherChip", "SN8F2251", sn8Header("SN8F2283 ") + std::string(0x5000, '\xFF'), "", 6,
                 "Not a valid SN8 file"},
        BadInput{"BinaryForAnSn32", "SN32F24x", std::string("\x01\x02\x03\xFF", 4), "", 5, "line 1"},
        BadInput{"HexWithoutData", "SN32F24x", ":00000001FF\n", "", 5, "cannot load"},
        BadInput{"UnknownChipInSettings", "", "", "[SETTING]\nChipName=SN9X\n", 4, "'SN9X'"},
        BadInput{"BinarySettingsFile", "", "", std::string("\xFF\xFE\x00\x01[\x00", 6), 64, "ChipName"},
        // A poll period that is no number reads as 0; one past the integer range wraps to about
        // 14 days. Neither would poll the run sensibly.
        BadInput{"PollPeriodNotANumber", "SN8F2251", "", "[SETTING]\nDelay_CheckISPProcessStatus=abc\n", 64,
                 "Delay_CheckISPProcessStatus in ", true},
        BadInput{"PollPeriodPastTheIntegerRange", "SN8F2251", "",
                 "[SETTING]\nDelay_CheckISPProcessStatus=99999999999\n", 64,
                 "reads as 1215752191 ms, outside 1 to 60000", true},
        BadInput{"PollPeriodOfAMinuteAndMore", "SN8F2251", "",
                 "[SETTING]\nDelay_CheckISPProcessStatus=60001\n", 64, "outside 1 to 60000", true},
        BadInput{"PollPeriodOfAMinute", "SN8F2251", "", "[SETTING]\nDelay_CheckISPProcessStatus=60000\n", 0,
                 "PASS", true}));

}  // namespace
}  // namespace clitest
