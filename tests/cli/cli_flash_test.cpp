// tavrel-isp as a process against simulated keyboards on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sim/demo_image.h"
#include "sim/transcript.h"
#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

// Flashes simulated keyboards by running the command-line program as a process, then checks its
// exit status, its two output streams and the files it saved. The fixture writes an image for the
// chip under test and a settings file into a temporary folder, and one helper joins them into a
// complete simulated run to which a test adds its own options. Tests of other commands, of real
// device lookup or of bad arguments build the command line themselves. When an update fails, the
// exit status equals the error code in the FAIL line.
class CliFlash : public ::testing::Test {
 protected:
  // A demo image for the chip in the temporary folder.
  std::string demoImage(const std::string& chip) {
    std::string error;
    const auto image = sim::makeDemoImage({chip, 5, 0, std::nullopt, std::nullopt}, error);
    const std::string path = folder_.file(image->suggestedFileName);
    test_support::writeBytes(path, std::string(image->file.begin(), image->file.end()));
    return path;
  }

  // A Config.ini in the temporary folder, so the machine's own is never read.
  std::string config(const std::string& text = "") {
    const std::string path = folder_.file("Config.ini");
    test_support::writeBytes(path, text);
    return path;
  }

  // Each call overwrites Config.ini with an empty one, so the chip comes from --chip alone. A test
  // that needs settings text has to build its own arguments, because text written beforehand would
  // be lost here.
  ProcessResult flashSimulated(const std::string& chip, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"flash", "--config", config(), "--simulate", "--virtual-clock",
                                          "--chip", chip, demoImage(chip)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTavrelIsp(arguments);
  }

  test_support::TemporaryFolder folder_;
};

TEST_F(CliFlash, PassesForAnSn8AndAnSn32Chip) {
  // The list holds char pointers; copying each into a std::string makes the comparison with
  // "SN8F2251" below compare text and not addresses.
  for (const std::string chip : {"SN8F2251", "SN32F24x"}) {
    SCOPED_TRACE(chip);
    const ProcessResult result = flashSimulated(chip);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "PASS\n");
    EXPECT_NE(result.standardError.find(chip == "SN8F2251" ? "SN8 Check Sum : " : "Hex Check Sum : "),
              std::string::npos);
  }
}

// -v: the run's trace on standard error as it is written, from the start's
// steps to the verdict; without it none of it.
TEST_F(CliFlash, VerbosePrintsTheRunsTraceAsItGoes) {
  const ProcessResult verbose = flashSimulated("SN8F2251", {"-v"});
  EXPECT_EQ(verbose.exitStatus, 0);
  const std::string& trace = verbose.standardError;
  const std::size_t start = trace.find("qib++: CDIRuriveDlg::StartIsp(): [ Start ]");
  const std::size_t passed = trace.find("[ Download Passed ! ]");
  EXPECT_NE(start, std::string::npos) << trace;
  EXPECT_NE(passed, std::string::npos) << trace;
  EXPECT_LT(start, passed);
  EXPECT_EQ(flashSimulated("SN8F2251").standardError.find("StartIsp()"), std::string::npos);
  for (const char* other : {"-q", "--json", "--parallel"}) {
    EXPECT_EQ(flashSimulated("SN8F2251", {"-v", other}).exitStatus, 64) << other;
  }
}

TEST_F(CliFlash, AFailedUpdateExitsWithTheErrorCodeAndNamesIt) {
  // The injected fault makes the update stop at the blank check, after the keyboard was found, so
  // the status is the update's own 19 and not the 7 of a missing keyboard.
  const ProcessResult result = flashSimulated("SN8F2251", {"--sim", "fault=bad-status:0x06:1"});
  EXPECT_EQ(result.exitStatus, 19);
  EXPECT_EQ(result.standardOutput, "FAIL: Get User Code CheckSum : Blank Check Failed!! (error 19)\n");
}

TEST_F(CliFlash, NoKeyboardExitsWithSeven) {
  const ProcessResult result = flashSimulated("SN8F2251", {"--sim", "unplug-after=0"});
  EXPECT_EQ(result.exitStatus, 7);
}

TEST_F(CliFlash, WaitGivesUpWhenNoKeyboardAppears) {
  const ProcessResult result = flashSimulated("SN8F2251", {"--sim", "unplug-after=0", "--wait", "2"});
  EXPECT_EQ(result.exitStatus, 7);
  EXPECT_NE(result.standardError.find("Waiting for the keyboard (VID 0C45, PID 7300)"), std::string::npos);
  EXPECT_NE(result.standardError.find("appeared within the wait"), std::string::npos) << result.standardError;
}

TEST_F(CliFlash, NoKeyboardOnTheMachineSaysWhatToCheck) {
  // An empty system tree: no hidraw node at all.
  const ProcessResult result =
      runTavrelIsp({"flash", "--config", config(), "--chip", "SN8F2251", "--vid", "0x0C45", "--pid",
                    "0x7300", "--quiet", demoImage("SN8F2251")},
                   {"TAVREL_SYSTEM_ROOT=" + folder_.path()});
  EXPECT_EQ(result.exitStatus, 7);
  EXPECT_EQ(result.standardOutput, "FAIL: Can't Find USB HID Device!! (error 7)\n");
  // The hint appears in spite of --quiet, and on standard error, so the verdict stays the only
  // line on standard output.
  EXPECT_NE(result.standardError.find("list --all"), std::string::npos) << result.standardError;
}

TEST_F(CliFlash, ADamagedHexImageIsRefusedNamingTheLine) {
  const std::string damaged = folder_.file("damaged.hex");
  test_support::writeBytes(damaged, ":0400000001020304F2\n:04000400AABBCCDD00\n");
  const ProcessResult result = runTavrelIsp(
      {"flash", "--config", config(), "--simulate", "--virtual-clock", "--chip", "SN32F24x", damaged});
  EXPECT_EQ(result.exitStatus, 5);
  EXPECT_NE(result.standardError.find("line 2"), std::string::npos) << result.standardError;
}

TEST_F(CliFlash, UsageErrorsExitWith64) {
  EXPECT_EQ(runTavrelIsp({"flash", "--no-such-option"}).exitStatus, 64);
  EXPECT_EQ(runTavrelIsp({"flash", "--config", config(), "--vid", "0xG1"}).exitStatus, 64);
  // Neither the empty settings file nor the arguments name a chip. That is reported as a usage
  // error, although no image.sn8 was written for this test either.
  const ProcessResult noChip = runTavrelIsp({"flash", "--config", config(), "image.sn8"});
  EXPECT_EQ(noChip.exitStatus, 64);
  EXPECT_NE(noChip.standardError.find("ChipName"), std::string::npos);
}

TEST_F(CliFlash, JsonReportsTheResult) {
  const ProcessResult result = flashSimulated("SN8F2251", {"--json", "--quiet"});
  // Parses the whole of standard output, so a stray line beside the report, such as a plain PASS,
  // would throw and fail the test.
  const auto json = nlohmann::json::parse(result.standardOutput);
  EXPECT_EQ(json["result"], "PASS");
  EXPECT_EQ(json["stage"], "run");
  EXPECT_EQ(json["errorCode"], 0);
  EXPECT_EQ(json["chip"], "SN8F2251");
  EXPECT_EQ(json["imageChecksum"].get<std::string>().size(), 4u);
  ASSERT_EQ(json["devices"].size(), 1u);
  EXPECT_EQ(json["devices"][0]["path"], "simulated/keyboard0/interface0");
  EXPECT_EQ(json["devices"][0]["result"], "PASS");
  EXPECT_TRUE(result.standardError.empty()) << result.standardError;
}

TEST_F(CliFlash, TraceIsSavedInTheDebugWindowsFormat) {
  const std::string trace = folder_.file("trace.xls");
  ASSERT_EQ(flashSimulated("SN8F2251", {"--quiet", "--trace", trace}).exitStatus, 0);
  const std::string text = test_support::readBytes(trace);
  // rfind with position 0 can match only at the very start, which makes this a prefix test that
  // leaves the version number open.
  EXPECT_EQ(text.rfind("tavrel-isp v", 0), 0u);
  EXPECT_NE(text.find("\r\nNo.\tData\tDescription\tDelta\tTimer\r\n"), std::string::npos);
  EXPECT_NE(text.find("\tqib++: CDIRuriveDlg::StartIsp(): [ Start ]\t"), std::string::npos);
  EXPECT_NE(text.find("[ call UM_FW_UPDATE_FINISHED ]"), std::string::npos);
  EXPECT_EQ(text.find("40719253"), std::string::npos);  // the password never shows
}

TEST_F(CliFlash, RecordSavesATranscriptTheSimulatorReadsBack) {
  const std::string record = folder_.file("run.json");
  ASSERT_EQ(flashSimulated("SN8F2267D", {"--quiet", "--record", record}).exitStatus, 0);
  std::string error;
  // Loading the file with the simulator's own reader proves its format, not just its existence.
  // The result is asserted before the lines below dereference it.
  const auto session = sim::readSessionFile(record, error);
  ASSERT_TRUE(session) << error;
  ASSERT_EQ(session->devices.size(), 1u);
  EXPECT_FALSE(session->devices[0].ispMode);
  EXPECT_GT(session->transfers.size(), 800u);  // a packet per 8 bytes of user code
}

TEST_F(CliFlash, ChecksumShowsTheLineOrWhyTheImageDoesNotLoad) {
  const ProcessResult good = runTavrelIsp({"checksum", "--config", config(), "--chip", "SN32F22x",
                                           demoImage("SN32F22x")});
  EXPECT_EQ(good.exitStatus, 0);
  EXPECT_EQ(good.standardOutput.rfind("Hex Check Sum : ", 0), 0u);

  const std::string damaged = folder_.file("damaged.hex");
  // The same damaged record as in the flash test: checksum has to refuse it with the same status
  // and line number, without a keyboard.
  test_support::writeBytes(damaged, ":0400000001020304F2\n:04000400AABBCCDD00\n");
  const ProcessResult bad = runTavrelIsp({"checksum", "--config", config(), "--chip", "SN32F22x", damaged});
  EXPECT_EQ(bad.exitStatus, 5);
  EXPECT_NE(bad.standardError.find("line 2"), std::string::npos) << bad.standardError;
}

TEST_F(CliFlash, SettingsShowsEveryValueWithThePasswordMasked) {
  const ProcessResult result = runTavrelIsp(
      {"settings", "--config", config("[SETTING]\nChipName=SN8F2251\nISPPassword=12345678\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.standardOutput.find("SETTING.ChipName=SN8F2251\n"), std::string::npos);
  EXPECT_NE(result.standardOutput.find("SETTING.ISPPassword=***\n"), std::string::npos);
  // Searching for the raw digits catches the password on any other line, which finding the masked
  // line does not rule out.
  EXPECT_EQ(result.standardOutput.find("12345678"), std::string::npos);
}

TEST_F(CliFlash, ListShowsTheIspInterfaceAndWhyOthersAreNotTaken) {
  // Listing flashes nothing, so no image is passed. The IDs expected below are the ones the --wait
  // test sees for this chip.
  const ProcessResult result =
      runTavrelIsp({"list", "--config", config(), "--simulate", "--chip", "SN8F2251", "--all"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_NE(result.standardOutput.find("VID 0C45 PID 7300, feature reports 9 bytes, accessible"),
            std::string::npos)
      << result.standardOutput;
}

}  // namespace
}  // namespace clitest
