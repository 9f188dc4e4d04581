// A first try with nothing of one's own: `flash --simulate` without an image
// flashes a generated demo image and says so, and the files a flash is asked
// to write are checked before any keyboard is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

// Runs the command-line program as a process and checks what flash does when no image is named and
// when an output file cannot be written. The fixture gives each test a temporary folder for the
// settings file and whatever the run leaves behind. The parameterized suite derived from it feeds
// one table row at a time into a single body, which builds the command line, runs it and compares
// status and messages. The plain tests look at the file system once the process has ended.
class CliFirstTry : public ::testing::Test {
 protected:
  // Rewrites the same Config.ini on each call. The default text still leaves a file, though an
  // empty one, and the program tells that from a missing file: with no chip named, the first ends
  // with status 64 and the second falls back to the SN8F2251.
  std::string config(const std::string& text = "") {
    const std::string path = folder_.file("Config.ini");
    test_support::writeBytes(path, text);
    return path;
  }

  test_support::TemporaryFolder folder_;
};

// Both message fields are searched for as substrings of standard error, so notSaid has to be
// non-empty: an empty string is found at position 0 of any text and the check would fail.
struct WithoutImage {
  const char* name;
  const char* settings;                // Config.ini, or nullptr for none
  std::vector<std::string> arguments;  // after "flash --config CONFIG --quiet"
  int exitStatus;
  const char* said;     // on standard error
  const char* notSaid;  // nor this
};

// GoogleTest prints the parameter through this, so a failing case shows its name instead of the
// object's raw bytes.
std::ostream& operator<<(std::ostream& out, const WithoutImage& c) {
  return out << c.name;
}

class CliSimulateWithoutImage : public CliFirstTry,
                                public ::testing::WithParamInterface<WithoutImage> {};

TEST_P(CliSimulateWithoutImage, FlashesTheDemoImageOnlyWhenNoneIsNamed) {
  const WithoutImage& c = GetParam();
  // No settings file: a folder without one (the journal still goes beside it).
  std::filesystem::create_directories(folder_.file("empty"));
  // Tests the pointer, not the text: "" writes an empty Config.ini, while nullptr names a file in
  // the folder just created, where none exists.
  const std::string settings = c.settings ? config(c.settings) : folder_.file("empty/Config.ini");
  std::vector<std::string> arguments = {"flash", "--config", settings, "--quiet"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const ProcessResult result = runTavrelIsp(arguments);
  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.standardError;
  EXPECT_NE(result.standardError.find(c.said), std::string::npos) << result.standardError;
  EXPECT_EQ(result.standardError.find(c.notSaid), std::string::npos) << result.standardError;
  // With --quiet a passing run prints exactly the verdict on standard output; the note about the
  // demo image goes to standard error.
  if (c.exitStatus == 0) {
    EXPECT_EQ(result.standardOutput, "PASS\n");
  }
}

// Each row pairs the wanted message with one that belongs to another outcome. AnSn32Chip, for
// example, passes --chip, so the demo must be for that chip and the note about a missing chip must
// not appear.
INSTANTIATE_TEST_SUITE_P(Cases, CliSimulateWithoutImage,
                         ::testing::Values(
                             WithoutImage{
                                 "NothingNamed",
                                 nullptr,
                                 {"--simulate", "--virtual-clock"},
                                 0,
                                 "no image named: flashing a generated demo image for the SN8F2251",
                                 "no image:"},
                             WithoutImage{"NoSettingsAndNoChip",
                                          nullptr,
                                          {"--simulate", "--virtual-clock"},
                                          0,
                                          "no chip named: simulating an SN8F2251",
                                          "ChipName in"},
                             WithoutImage{"AnSn32Chip",
                                          nullptr,
                                          {"--simulate", "--virtual-clock", "--chip", "SN32F24x"},
                                          0,
                                          "demo image for the SN32F24x",
                                          "no chip named"},
                             WithoutImage{"TheSettingsChip",
                                          "[SETTING]\nChipName=SN8F2267D\n",
                                          {"--simulate", "--virtual-clock"},
                                          0,
                                          "demo image for the SN8F2267D",
                                          "no chip named"},
                             // A wrong or missing setting must show, not be hidden behind the demo.
                             WithoutImage{"ASettingsFileWithoutChip",
                                          "",
                                          {"--simulate", "--virtual-clock"},
                                          64,
                                          "set [SETTING] ChipName",
                                          "demo image"},
                             WithoutImage{"AnImageTheSettingsNameIsKept",
                                          "[SETTING]\nFileName=missing.sn8\n",
                                          {"--simulate", "--virtual-clock", "--chip", "SN8F2251"},
                                          5,
                                          "missing.sn8",
                                          "demo image"},
                             WithoutImage{"RealKeyboardsNeedAnImage",
                                          nullptr,
                                          {"--chip", "SN8F2251"},
                                          64,
                                          "no image: give IMAGE",
                                          "demo image"}));

TEST_F(CliFirstTry, TheDemoImageIsRemovedWithTheRun) {
  const ProcessResult result = runTavrelIsp({"flash", "--config", config(), "--simulate",
                                             "--virtual-clock", "--quiet", "--chip", "SN8F2251"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  // The image path stands between this text and the next " (" in the message. Since start marks
  // where the text begins, its length is added to reach the path and taken off the count.
  const std::string before = "demo image for the SN8F2251, ";
  const std::size_t start = result.standardError.find(before);
  ASSERT_NE(start, std::string::npos) << result.standardError;
  const std::size_t end = result.standardError.find(" (", start);
  const std::filesystem::path image =
      result.standardError.substr(start + before.size(), end - start - before.size());
  EXPECT_EQ(image.extension(), ".sn8");
  // Checks the folder that held the image, not just the file, so an empty folder left behind also
  // fails the test.
  EXPECT_FALSE(std::filesystem::exists(image.parent_path())) << image;
}

// A trace or record that could only fail after the flash would print PASS,
// then exit 74: they fail first, and nothing is flashed or journalled.
TEST_F(CliFirstTry, OutputFilesThatCannotBeWrittenStopBeforeTheFlash) {
  for (const char* option : {"--trace", "--record"}) {
    SCOPED_TRACE(option);
    const std::string file = folder_.file("no-folder/out");
    const ProcessResult result =
        runTavrelIsp({"flash", "--config", config(), "--simulate", "--virtual-clock", "--quiet",
                      "--chip", "SN8F2251", option, file});
    EXPECT_EQ(result.exitStatus, 74) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_NE(result.standardError.find(std::string(option) + ": cannot write " + file),
              std::string::npos)
        << result.standardError;
    // By default the journal is made beside Config.ini, so a missing Results.db shows that the run
    // stopped before it got that far.
    EXPECT_FALSE(std::filesystem::exists(folder_.file("Results.db")));
  }
  // A folder that exists takes the file, and an existing file is only replaced by the run's.
  const std::string trace = folder_.file("trace.tsv");
  // The old text is a marker: status 0 and its absence afterwards show that the file was replaced,
  // neither refused nor appended to.
  test_support::writeBytes(trace, "an older trace");
  ASSERT_EQ(runTavrelIsp({"flash", "--config", config(), "--simulate", "--virtual-clock", "--quiet",
                          "--chip", "SN8F2251", "--trace", trace})
                .exitStatus,
            0);
  EXPECT_EQ(test_support::readBytes(trace).find("an older trace"), std::string::npos);
}

}  // namespace
}  // namespace clitest
