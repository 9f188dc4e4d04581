// What a review of tavrel-isp found, tried as users would: image paths that
// cannot be looked up, a password that must never show, one JSON object for
// every outcome, the settings rules of fw-version, a settings file that
// cannot be read, and the conveniences of flash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "sim/demo_image.h"
#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

using nlohmann::json;

// Fixture for tests that run the real program as a child process and judge it by exit status,
// output and the files it leaves. GoogleTest builds a new fixture for each test, so each starts
// with its own folder_ and no leftovers. The helpers write their files there and return full paths
// to put on the command line.
class CliReview : public ::testing::Test {
 protected:
  // Expects a chip that makeDemoImage can build an image for. With no name, the file gets the name
  // the image itself suggests; a fixed name is for callers that must refer to the file later, as
  // the "@image.sn8" cases of CliJsonStart do.
  std::string demoImage(const std::string& chip, const std::string& name = "") {
    std::string error;
    const auto image = sim::makeDemoImage({chip, 5, 0, std::nullopt, std::nullopt}, error);
    const std::string path = folder_.file(name.empty() ? image->suggestedFileName : name);
    test_support::writeBytes(path, std::string(image->file.begin(), image->file.end()));
    return path;
  }
  // Each call writes to the same Config.ini. With no text the file exists but sets nothing, which
  // keeps a run apart from settings elsewhere.
  std::string config(const std::string& text = "") {
    const std::string path = folder_.file("Config.ini");
    test_support::writeBytes(path, text);
    return path;
  }
  // Calls config() with no text, so a test with settings of its own must build its arguments by
  // hand or its file would be replaced. The image comes last: tests add options after it, or
  // before it by inserting at end() - 1.
  std::vector<std::string> simulatedFlash(const std::string& chip, const std::string& image) {
    return {"flash",   "--config", config(), "--simulate", "--virtual-clock",
            "--quiet", "--chip",   chip,     image};
  }
  // Stray progress or warning text on standard output, or no output at all, makes the parse throw
  // too, and GoogleTest reports that as a failure of the test.
  static json onlyObject(const ProcessResult& result) {
    // Exactly one object: parsing the whole output fails on a second one.
    return json::parse(result.standardOutput);
  }

  test_support::TemporaryFolder folder_;
};

// Paths the file system refuses to look up end with a message and status 5,
// never with an abort.
TEST_F(CliReview, ImagePathsThatCannotBeLookedUpFailClearly) {
  // A single name of 304 characters, over the 255 bytes that common Linux file systems allow for
  // one name.
  const std::string longName = folder_.file(std::string(300, 'n') + ".sn8");
  // The other limit: each name has 200 characters and is fine alone, but the whole path is too
  // long. Each round adds 201 characters, so the loop ends after 25 rounds at 5025, beyond Linux's
  // 4096 for a path.
  std::string tooLong;
  while (tooLong.size() < 5000) tooLong += "/" + std::string(200, 'd');
  for (const std::string& path : {longName, tooLong}) {
    // Cut to 60 characters, as the full paths would bury the message of a failed check.
    SCOPED_TRACE(path.substr(0, 60));
    const ProcessResult result = runTavrelIsp(simulatedFlash("SN8F2251", path));
    EXPECT_EQ(result.exitStatus, 5) << result.standardError;
    EXPECT_NE(result.standardError.find("cannot read the image"), std::string::npos)
        << result.standardError;
    EXPECT_NE(result.standardError.find("File name too long"), std::string::npos)
        << result.standardError;
  }
}

// Unlike the image, the boot page file may be unusable without ending the run: the 300-character
// name cannot be looked up, yet the update must still pass. The arguments are spelled out because
// simulatedFlash would write an empty Config.ini over this one.
TEST_F(CliReview, ABootPageNameThatCannotBeLookedUpDoesNotStopTheUpdate) {
  const std::vector<std::string> arguments = {
      "flash",
      "--config",
      config("[SETTING]\nBootPageFile=" + std::string(300, 'b') + "\n"),
      "--simulate",
      "--virtual-clock",
      "--quiet",
      "--chip",
      "SN8F2267D",
      demoImage("SN8F2267D")};
  const ProcessResult result = runTavrelIsp(arguments);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "PASS\n");
}

// A path longer than the engine's 259 bytes is handed over relative to the
// current folder.
TEST_F(CliReview, ALongImagePathWorksFromANearbyFolder) {
  // Three nested folders named with 90 letters a, b and c add 273 bytes with their separators, so
  // the full path passes 259 wherever the temporary folder lies, while each single name stays
  // within the file system's limit.
  std::filesystem::path deep = folder_.fsPath();
  for (int i = 0; i < 3; ++i) deep /= std::string(90, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  const std::string image = (deep / "image.sn8").string();
  std::filesystem::copy_file(demoImage("SN8F2251"), image);
  // Guards the premise: with a shorter path both runs below would prove nothing.
  ASSERT_GT(image.size(), 259u);

  // Seen from its own folder the image is just "image.sn8", 9 bytes, which fits.
  const ProcessResult nearby = runTavrelIspIn(deep.string(), simulatedFlash("SN8F2251", image));
  EXPECT_EQ(nearby.exitStatus, 0) << nearby.standardError;
  EXPECT_EQ(nearby.standardOutput, "PASS\n");

  // From the root, a relative path saves only the leading slash, so it is still too long and the
  // run has to fail with advice.
  const ProcessResult far = runTavrelIspIn("/", simulatedFlash("SN8F2251", image));
  EXPECT_EQ(far.exitStatus, 5);
  EXPECT_NE(far.standardError.find("run tavrel-isp from a folder near it"), std::string::npos)
      << far.standardError;
}

TEST_F(CliReview, APasswordNeverShowsInAWarningOrARecord) {
  // 308 characters, all of them digits, so that only the length can be the reason for the refusal.
  const std::string password = "40719253" + std::string(300, '7');
  const std::string passwordFile = folder_.file("password.txt");
  test_support::writeBytes(passwordFile, password + "\n");
  std::vector<std::string> arguments = simulatedFlash("SN8F2251", demoImage("SN8F2251"));
  arguments.insert(arguments.end(), {"--password-file", passwordFile});
  const ProcessResult refused = runTavrelIsp(arguments);
  EXPECT_EQ(refused.exitStatus, 64);
  EXPECT_NE(refused.standardError.find("8 digits"), std::string::npos) << refused.standardError;
  // Searches both streams for the first ten digits only, so that an echo cut short is caught as
  // well as a full one.
  EXPECT_EQ((refused.standardError + refused.standardOutput).find("4071925377"), std::string::npos);

  const std::string record = folder_.file("run.json");
  std::vector<std::string> recorded = simulatedFlash("SN8F2251", demoImage("SN8F2251"));
  recorded.insert(recorded.end(), {"--record", record});
  ASSERT_EQ(runTavrelIsp(recorded).exitStatus, 0);
  const std::string text = test_support::readBytes(record);
  EXPECT_EQ(text.find("40719253"), std::string::npos);  // the packed password digits
  // The record has to say that something was masked, not just lack the digits. The search text has
  // no spaces, so it also depends on the record being written as compact JSON.
  EXPECT_NE(text.find("\"masked\":true"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::stat(record.c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also carries. What remains must let the owner
  // read and write, and nobody else.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// One way for flash to fail before any keyboard is updated, with what the JSON report must then
// say.
struct FailedStart {
  const char* name;
  // An argument that starts with "@" stands for a file in the test's folder. The table is built
  // before any fixture exists, so it cannot hold the real path.
  std::vector<std::string> arguments;  // after "flash --config CONFIG --json"
  const char* stage;
  int exitStatus;
  int errorCode;  // the engine's, or kNoEngineCode: null, never 0 "Success" on a failure
  // A part of the report's message, looked for anywhere in it, not the whole text.
  const char* message;
};
constexpr int kNoEngineCode = -1;

// GoogleTest prints a parameter through this operator. The suite is instantiated without a name
// generator, so its tests are only numbered, and this is what tells the cases apart in a failure.
std::ostream& operator<<(std::ostream& out, const FailedStart& c) {
  return out << c.name;
}

class CliJsonStart : public CliReview, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(CliJsonStart, PrintsExactlyOneObjectNamingTheStage) {
  const FailedStart& c = GetParam();
  // Both files are made for every case, used or not, so the table needs no setup of its own. The
  // empty password file is what the UnreadablePasswordFile case trips over.
  test_support::writeBytes(folder_.file("password.txt"), "");
  demoImage("SN8F2251", "image.sn8");
  std::vector<std::string> arguments = {"flash", "--config", config(), "--json"};
  for (const std::string& argument : c.arguments) {
    // "@missing.sn8" becomes a full path in folder_ to a file that nothing creates, while
    // "@image.sn8" names the image written above.
    arguments.push_back(argument.starts_with("@") ? folder_.file(argument.substr(1)) : argument);
  }
  const ProcessResult result = runTavrelIsp(arguments);
  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.standardError;
  const json report = onlyObject(result);
  EXPECT_EQ(report["result"], "FAIL");
  EXPECT_EQ(report["stage"], c.stage);
  EXPECT_EQ(report["exitStatus"], c.exitStatus);
  if (c.errorCode == kNoEngineCode) {
    EXPECT_TRUE(report["errorCode"].is_null()) << report["errorCode"];
    EXPECT_TRUE(report["errorText"].is_null()) << report["errorText"];
  } else {
    EXPECT_EQ(report["errorCode"], c.errorCode);
    EXPECT_NE(report["errorText"], "Success");
  }
  EXPECT_NE(report["message"].get<std::string>().find(c.message), std::string::npos)
      << report["message"];
}

// Where the engine has a code, the exit status is the same number; the other cases end with 64, 73
// or 74 and a null code. The journal and trace cases rely on no-folder never being created.
INSTANTIATE_TEST_SUITE_P(
    EveryFailedStart, CliJsonStart,
    ::testing::Values(
        FailedStart{"MissingImage",
                    {"--chip", "SN8F2251", "--simulate", "@missing.sn8"},
                    "image",
                    5,
                    5,
                    "no such file"},
        FailedStart{"UnknownChip", {"--chip", "SN9X", "@image.sn8"}, "chip", 4, 4, "'SN9X'"},
        FailedStart{
            "NoIdentifiers", {"--chip", "SN8F2251", "@image.sn8"}, "identifiers", 2, 2, "--vid"},
        FailedStart{
            "UnreadablePasswordFile",
            {"--chip", "SN8F2251", "--simulate", "--password-file", "@password.txt", "@image.sn8"},
            "password",
            64,
            kNoEngineCode,
            "password.txt"},
        FailedStart{"WaitTimedOut",
                    {"--chip", "SN8F2251", "--simulate", "--virtual-clock", "--sim",
                     "unplug-after=0", "--wait", "1", "@image.sn8"},
                    "wait",
                    7,
                    7,
                    "appeared within the wait"},
        FailedStart{"ImageForAnotherChip",
                    {"--chip", "SN8F2283", "--simulate", "--virtual-clock", "@image.sn8"},
                    "start",
                    6,
                    6,
                    "does not name the chip SN8F2283"},
        FailedStart{"UnusableJournal",
                    {"--chip", "SN8F2251", "--simulate", "--virtual-clock", "--journal",
                     "@no-folder/Results.db", "@image.sn8"},
                    "journal",
                    73,
                    kNoEngineCode,
                    "no-folder/Results.db"},
        FailedStart{"UnwritableTrace",
                    {"--chip", "SN8F2251", "--simulate", "--virtual-clock", "--trace",
                     "@no-folder/trace.tsv", "@image.sn8"},
                    "output",
                    74,
                    kNoEngineCode,
                    "nothing was flashed"},
        FailedStart{"UsageError", {"--vid", "0"}, "usage", 64, kNoEngineCode, "0 names no device"},
        FailedStart{
            "UnknownOption", {"--frobnicate"}, "usage", 64, kNoEngineCode, "--frobnicate"}));

TEST_F(CliReview, FirmwareVersionTakesTheUsbSectionWheneverTheFileExists) {
  const std::string settings = config("[USB]\nVID=0x0C45\nPID=0x7300\nMI=mi_01\n");
  // TAVREL_SYSTEM_ROOT points the search at the temporary folder, which holds only Config.ini, so
  // a keyboard plugged into the machine running the tests cannot change the result.
  const ProcessResult result =
      runTavrelIsp({"fw-version", "--config", settings}, {"TAVREL_SYSTEM_ROOT=" + folder_.path()});
  EXPECT_EQ(result.exitStatus, 7) << result.standardError;  // it looked, and found no keyboard
  EXPECT_EQ(result.standardError.find("no keyboard identifiers"), std::string::npos)
      << result.standardError;

  // An interface given as an option must not discard the VID and PID of the file: the run still
  // gets as far as searching and ends with 7, not with a complaint about identifiers.
  EXPECT_EQ(runTavrelIsp({"fw-version", "--config", settings, "--mi", "mi_02"},
                         {"TAVREL_SYSTEM_ROOT=" + folder_.path()})
                .exitStatus,
            7);
  // Options that belong to other commands are usage errors: --chip for fw-version here, --vid for
  // checksum below.
  EXPECT_EQ(runTavrelIsp({"fw-version", "--config", settings, "--chip", "SN8F2251"}).exitStatus,
            64);
  EXPECT_EQ(
      runTavrelIsp({"checksum", "--chip", "SN8F2251", "--vid", "0x0C45", "image.sn8"}).exitStatus,
      64);
}

TEST_F(CliReview, ASettingsFileThatCannotBeReadStopsWithItsName) {
  std::filesystem::create_directory(folder_.file("Config.ini"));  // there, but no file to read
  // No --config is given in this test, so the program looks for Config.ini beside itself; the copy
  // puts it next to the folder of that name.
  const std::string program = copyTavrelIspTo(folder_.path());
  for (const std::string command : {"settings", "list"}) {
    const ProcessResult result = runTavrelIspIn("", {command}, program);
    EXPECT_EQ(result.exitStatus, 64) << command;
    EXPECT_NE(
        result.standardError.find("cannot read the settings file " + folder_.file("Config.ini")),
        std::string::npos)
        << result.standardError;
  }
  // x.sn8 does not exist either, so the stage "settings" also shows that the settings are read
  // before the image is looked up.
  const ProcessResult flash =
      runTavrelIspIn("", {"flash", "--json", "--chip", "SN8F2251", "x.sn8"}, program);
  EXPECT_EQ(onlyObject(flash)["stage"], "settings");
}

TEST_F(CliReview, SettingsNamesItsFileAndShowsIdentifiersInHex) {
  // VID is given in decimal and PID in hex, and both must come out in hex: 3141 is 12 * 256 + 69,
  // which is 0x0C45.
  const ProcessResult read =
      runTavrelIsp({"settings", "--config", config("[USB]\nVID=3141\nPID=0x7300\n")});
  EXPECT_EQ(read.exitStatus, 0);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  EXPECT_EQ(read.standardOutput.rfind("; read from " + folder_.file("Config.ini") + "\n", 0), 0u)
      << read.standardOutput;
  EXPECT_NE(read.standardOutput.find("USB.VID=0x0C45\n"), std::string::npos);
  EXPECT_NE(read.standardOutput.find("USB.PID=0x7300\n"), std::string::npos);

  // A folder of its own, because config() has already put a Config.ini into folder_.
  const std::string empty = folder_.file("empty");
  std::filesystem::create_directory(empty);
  const ProcessResult none = runTavrelIspIn("", {"settings"}, copyTavrelIspTo(empty));
  EXPECT_EQ(none.standardOutput.rfind("; no settings file at " + empty + "/Config.ini", 0), 0u)
      << none.standardOutput;
}

TEST_F(CliReview, ChipNamesAreListedAndTakenInAnyLetterCase) {
  const ProcessResult chips = runTavrelIsp({"chips"});
  EXPECT_NE(chips.standardOutput.find("SN8F2251\n"), std::string::npos);
  EXPECT_NE(chips.standardOutput.find("SN32F24x\n"), std::string::npos);

  // The letter case is wrong in both directions, f24x and SN, and the report must give the name as
  // the chips command lists it.
  const ProcessResult result =
      runTavrelIsp({"flash", "--config", config(), "--simulate", "--virtual-clock", "--json",
                    "--chip", "sn32F24X", demoImage("SN32F24x")});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(onlyObject(result)["chip"], "SN32F24x");
}

TEST_F(CliReview, AnSn8ImageThatDoesNotLoadSaysWhichCheckFailed) {
  const std::string shortImage = folder_.file("short.sn8");
  // 13 characters of text and 300 zero bytes make the 313 bytes quoted in the message. The text
  // begins with the right chip name, so it is the size that fails.
  test_support::writeBytes(shortImage, "SN8F2251 demo" + std::string(300, '\0'));
  const ProcessResult result = runTavrelIsp(simulatedFlash("SN8F2251", shortImage));
  EXPECT_EQ(result.exitStatus, 6);
  EXPECT_NE(result.standardError.find(shortImage +
                                      " as an SN8 image for SN8F2251: it holds 313 bytes; an SN8 "
                                      "file for SN8F2251 holds 20736"),
            std::string::npos)
      << result.standardError;
}

TEST_F(CliReview, VersionAndSeveralKeyboards) {
  EXPECT_EQ(runTavrelIsp({"--version"}).standardOutput.rfind("tavrel-isp ", 0), 0u);

  std::vector<std::string> arguments = {
      "flash",  "--config", config(), "--simulate",  "--virtual-clock",
      "--chip", "SN8F2251", "--sim",  "keyboards=3", demoImage("SN8F2251")};
  const ProcessResult all = runTavrelIsp(arguments);
  EXPECT_EQ(all.exitStatus, 0) << all.standardError;
  EXPECT_NE(all.standardError.find("Found 3 keyboards; all 3 will be programmed"),
            std::string::npos);
  // Messages count keyboards from 1 and simulated paths from 0, so the third one is keyboard2.
  EXPECT_NE(all.standardError.find("Keyboard 3 of 3: simulated/keyboard2/interface0"),
            std::string::npos);

  arguments.insert(arguments.end(), {"--json", "--device", "simulated/keyboard1/interface0"});
  const json one = onlyObject(runTavrelIsp(arguments));
  ASSERT_EQ(one["devices"].size(), 1u);
  EXPECT_EQ(one["devices"][0]["path"], "simulated/keyboard1/interface0");

  // The last argument is the value of --device, added just above, so this swaps only the device
  // for one that is not among the three.
  arguments.back() = "simulated/keyboard7/interface0";
  const ProcessResult missing = runTavrelIsp(arguments);
  EXPECT_EQ(missing.exitStatus, 7);
  EXPECT_EQ(onlyObject(missing)["stage"], "device");
}

TEST_F(CliReview, ParallelProgramsEveryKeyboardAndSumsUp) {
  std::vector<std::string> arguments = {"flash",      "--config",        config(),
                                        "--simulate", "--virtual-clock", "--chip",
                                        "SN8F2251",   "--sim",           "keyboards=3",
                                        "--parallel", "--json",          demoImage("SN8F2251")};
  const ProcessResult passed = runTavrelIsp(arguments);
  EXPECT_EQ(passed.exitStatus, 0) << passed.standardError;
  const json report = onlyObject(passed);
  EXPECT_EQ(report["result"], "PASS");
  ASSERT_EQ(report["devices"].size(), 3u);
  EXPECT_EQ(report["devices"][2]["path"], "simulated/keyboard2/interface0");

  // end() - 1 puts the fault before the image, which stays last. The exit status of the whole run
  // must then be the failed keyboard's own error code, 19.
  arguments.insert(arguments.end() - 1, {"--sim", "fault=bad-status:0x06:1"});
  const ProcessResult failed = runTavrelIsp(arguments);
  EXPECT_EQ(failed.exitStatus, 19) << failed.standardError;
  EXPECT_EQ(onlyObject(failed)["devices"][0]["errorCode"], 19);
}

TEST_F(CliReview, AReplayServesARecordedSessionAndCatchesAChangedRequest) {
  const std::string record = folder_.file("run.json");
  const std::string image = demoImage("SN8F2251");
  std::vector<std::string> recorded = simulatedFlash("SN8F2251", image);
  recorded.insert(recorded.end(), {"--record", record});
  ASSERT_EQ(runTavrelIsp(recorded).exitStatus, 0);

  // No --simulate here: the record answers in place of a keyboard.
  const std::vector<std::string> replay = {"flash",    "--config", config(), "--quiet", "--chip",
                                           "SN8F2251", "--replay", record,   image};
  const ProcessResult same = runTavrelIsp(replay);
  EXPECT_EQ(same.exitStatus, 0) << same.standardError;
  EXPECT_EQ(same.standardOutput, "PASS\n");

  // Another image: the first data packet differs from the recorded one.
  std::string error;
  const auto other = sim::makeDemoImage({"SN8F2251", 6, 0, std::nullopt, std::nullopt}, error);
  // Written over the same path, so the replay arguments stay as they are and only the content of
  // the image differs from the recorded run.
  test_support::writeBytes(image, std::string(other->file.begin(), other->file.end()));
  const ProcessResult changed = runTavrelIsp(replay);
  EXPECT_EQ(changed.exitStatus, 65) << changed.standardError;
  EXPECT_NE(changed.standardError.find("the run differs from " + record + ": transfer "),
            std::string::npos)
      << changed.standardError;
  // The verdict line says why, as for any other failed run.
  EXPECT_EQ(changed.standardOutput.rfind("FAIL: the run differs from " + record + ": transfer ", 0),
            0u)
      << changed.standardOutput;

  std::vector<std::string> asJson = replay;
  asJson.insert(asJson.end() - 1, "--json");
  const json report = onlyObject(runTavrelIsp(asJson));
  EXPECT_EQ(report["stage"], "replay");
  EXPECT_EQ(report["exitStatus"], 65);
  EXPECT_EQ(report["result"], "FAIL");
}

TEST_F(CliReview, AReplayOfAnythingButARecordStopsWithTheFileAndThePlace) {
  const std::string outOfRange = folder_.file("out-of-range.json");
  // 1e400 is beyond the largest double, about 1.8e308, so the parser rejects the number itself.
  // Counted from 1, its last character is byte 57 of this text.
  test_support::writeBytes(outOfRange,
                           "{\"format\": \"simulated-keyboard-session\", \"version\": 1e400}");
  const std::string fifo = folder_.file("pipe.json");
  // A plain open of a pipe for reading waits until someone writes, and nobody does here, so the
  // program must look at the file type first or this test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {outOfRange, "number overflow parsing '1e400' at byte 57"},
      {fifo, "it is not a regular file"},
  };
  for (const auto& [record, reason] : cases) {
    const ProcessResult result = runTavrelIsp({"flash", "--config", config(), "--chip", "SN8F2251",
                                               "--replay", record, demoImage("SN8F2251")});
    EXPECT_EQ(result.exitStatus, 64) << result.standardError;
    EXPECT_NE(result.standardError.find(record), std::string::npos) << result.standardError;
    EXPECT_NE(result.standardError.find(reason), std::string::npos) << result.standardError;
  }
}

}  // namespace
}  // namespace clitest
