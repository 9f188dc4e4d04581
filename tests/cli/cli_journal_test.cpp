// flash journals each keyboard it reached: a row per keyboard, committed
// before the verdict is printed, in the program folder's Results.db or the
// file --journal names; none with --no-journal or for a run that reached no
// keyboard; a journal that cannot be written is an error naming the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "journal_rows.h"
#include "sim/demo_image.h"
#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

using nlohmann::json;

class CliJournal : public ::testing::Test {
 protected:
  CliJournal() {
    std::string error;
    const auto image = sim::makeDemoImage({"SN8F2251", 5, 0, std::nullopt, std::nullopt}, error);
    test_support::writeBytes(image_, std::string(image->file.begin(), image->file.end()));
    test_support::writeBytes(config_, "");
  }

  ProcessResult flash(std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"flash",           "--config", config_,    "--simulate",
                                          "--virtual-clock", "--chip",   "SN8F2251", "--quiet"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(image_);
    return runTavrelIsp(arguments);
  }

  // The rows of the journal at `path`, newest first; none when there is no file.
  static std::vector<app::JournalRow> rowsIn(const std::string& path) {
    if (!std::filesystem::exists(path)) return {};
    std::string error;
    auto rows = journal_test::openJournal(path)->query({}, error);
    EXPECT_TRUE(error.empty()) << error;
    return rows;
  }

  test_support::TemporaryFolder folder_;
  const std::string image_ = folder_.file("demo.sn8");
  const std::string config_ = folder_.file("Config.ini");
  const std::string defaultJournal_ = folder_.file("Results.db");
};

// What each outcome writes: the verdict, the engine's code and text, and the
// run's facts, the same for a keyboard that passed, refused a step, gave no
// answer or went away.
TEST_F(CliJournal, EachOutcomeIsARowWithItsVerdictAndCode) {
  const std::string version = runTavrelIsp({"--version"}).standardOutput;
  const std::string checksum =
      runTavrelIsp({"checksum", "--config", config_, "--chip", "SN8F2251", image_}).standardOutput;
  struct Case {
    const char* name;
    std::vector<std::string> simulation;
    int errorCode;
    const char* errorText;
  };
  const Case cases[] = {
      {"passed", {}, 0, ""},
      {"blank check refused",
       {"--sim", "fault=bad-status:0x06:1"},
       19,
       "Get User Code CheckSum : Blank Check Failed!!"},
      {"no answer to the erase",
       {"--sim", "fault=no-answer:0x04"},
       18,
       "Get Chip Erase Result : Chip Erase Failed!!"},
      {"unplugged while writing",
       {"--sim", "unplug-after=60"},
       21,
       "Write Data : Program Failed!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(defaultJournal_);
    const ProcessResult result = flash(c.simulation);
    EXPECT_EQ(result.exitStatus, c.errorCode) << result.standardError;

    const auto rows = rowsIn(defaultJournal_);
    ASSERT_EQ(rows.size(), 1u);
    const app::JournalRow& row = rows[0];
    EXPECT_EQ(row.verdict, c.errorCode == 0 ? "PASS" : "FAIL");
    EXPECT_EQ(row.errorCode, c.errorCode);
    EXPECT_EQ(row.errorText, c.errorText);
    EXPECT_TRUE(journal_test::hasShape(row.runId, journal_test::kRunIdShape)) << row.runId;
    EXPECT_EQ(row.program, "tavrel-isp");
    EXPECT_EQ(row.chip, "SN8F2251");
    EXPECT_EQ(row.imagePath, image_);
    EXPECT_EQ(row.checksumText + "\n", checksum);
    EXPECT_EQ(row.devicePath, "simulated/keyboard0/interface0");
    EXPECT_EQ("tavrel-isp " + row.toolVersion + "\n", version);
    EXPECT_LE(row.startedAt, row.endedAt);
    EXPECT_TRUE(journal_test::hasShape(row.startedAt, journal_test::kTimeStampShape))
        << row.startedAt;
    EXPECT_GT(row.durationMs, 0);  // the simulated protocol's waits, on the virtual clock
    EXPECT_EQ(row.barcode + row.stationCode + row.processNo + row.machineNo, "");
  }
}

// The same run with each journal choice: which files get a row, and which
// are never made.
TEST_F(CliJournal, TheRowGoesWhereTheChoiceSays) {
  const std::string other = folder_.file("line3.db");
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string journalled;  // empty: none
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"the program folder", {}, defaultJournal_, {other}},
      {"--journal FILE", {"--journal", other}, other, {defaultJournal_}},
      {"--no-journal", {"--no-journal"}, "", {defaultJournal_, other}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(defaultJournal_);
    std::filesystem::remove(other);
    const ProcessResult result = flash(c.options);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    if (!c.journalled.empty()) {
      EXPECT_EQ(rowsIn(c.journalled).size(), 1u);
    }
    for (const std::string& path : c.absent) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
}

TEST_F(CliJournal, ARunThatReachesNoKeyboardWritesNoRow) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int exitStatus;
  };
  const Case cases[] = {
      {"no keyboard attached", {"--sim", "unplug-after=0"}, 7},
      {"the named keyboard is not there", {"--device", "simulated/keyboard5/interface0"}, 7},
      {"a password that is no password", {"--password-file", "/nonexistent/password"}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(flash(c.options).exitStatus, c.exitStatus);
    EXPECT_TRUE(rowsIn(defaultJournal_).empty());
  }
}

// A journal that cannot be opened stops the run before any keyboard is
// touched, naming the file, with status 73 and the JSON report's stage.
TEST_F(CliJournal, AJournalThatCannotBeOpenedStopsBeforeTheKeyboard) {
  const std::string plainFile = folder_.file("plain");
  test_support::writeBytes(plainFile, "text");
  const std::string newer = folder_.file("newer.db");
  {
    sqlite3* db = nullptr;
    sqlite3_open(newer.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 999", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  struct Case {
    const char* name;
    std::string journal;
    const char* because;
  };
  const Case cases[] = {
      {"its folder is a file", plainFile + "/Results.db", "unable to open database file"},
      {"a folder in its place", folder_.path(), "it is a folder"},
      {"a newer journal", newer, "newer version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = flash({"--journal", c.journal, "--json"});
    EXPECT_EQ(result.exitStatus, 73);
    EXPECT_NE(result.standardError.find("tavrel-isp flash: "), std::string::npos);
    EXPECT_NE(result.standardError.find(c.journal), std::string::npos) << result.standardError;
    EXPECT_NE(result.standardError.find(c.because), std::string::npos) << result.standardError;
    const json report = json::parse(result.standardOutput);
    EXPECT_EQ(report["stage"], "journal");
    EXPECT_EQ(report["exitStatus"], 73);
    EXPECT_TRUE(report["devices"].empty());  // no keyboard was touched
    EXPECT_NE(report["message"].get<std::string>().find(c.journal), std::string::npos);
  }
}

// A journal that opens but refuses the row (a full disk would): the keyboard
// was flashed, the report says the row is missing, and the status is 73,
// alone and with each --parallel child.
TEST_F(CliJournal, ARefusedRowFailsTheRunThatFlashedTheKeyboard) {
  journal_test::openJournal(defaultJournal_);
  {
    sqlite3* db = nullptr;
    sqlite3_open(defaultJournal_.c_str(), &db);
    sqlite3_exec(
        db,
        "CREATE TRIGGER refuse BEFORE INSERT ON runs BEGIN SELECT RAISE(ABORT, 'disk full'); END",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "--parallel" : "one keyboard");
    std::vector<std::string> options = {"--json"};
    if (parallel) options.insert(options.end(), {"--parallel", "--sim", "keyboards=2"});
    const ProcessResult result = flash(options);
    EXPECT_EQ(result.exitStatus, 73) << result.standardError;
    EXPECT_NE(result.standardError.find("cannot write to the results journal " + defaultJournal_ +
                                        ": disk full"),
              std::string::npos)
        << result.standardError;
    const json report = json::parse(result.standardOutput);
    EXPECT_EQ(report["result"], "PASS");  // the keyboards themselves passed
    EXPECT_EQ(report["journal"]["rows"], 0);
    EXPECT_NE(report["journal"]["error"].get<std::string>().find("disk full"), std::string::npos);
    EXPECT_NE(report["message"].get<std::string>().find(defaultJournal_), std::string::npos);
  }
}

// Each --parallel child journals its own keyboard; the parent adds none.
TEST_F(CliJournal, ParallelWritesOneRowPerKeyboard) {
  const ProcessResult result = flash({"--parallel", "--json", "--sim", "keyboards=3"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(json::parse(result.standardOutput)["journal"]["rows"], 3);
  std::vector<std::string> devices;
  for (const app::JournalRow& row : rowsIn(defaultJournal_)) devices.push_back(row.devicePath);
  std::sort(devices.begin(), devices.end());
  EXPECT_EQ(devices, (std::vector<std::string>{"simulated/keyboard0/interface0",
                                               "simulated/keyboard1/interface0",
                                               "simulated/keyboard2/interface0"}));
}

// One after another: a row for each keyboard, the failed one too, each with
// a run id of its own.
TEST_F(CliJournal, SeveralKeyboardsInTurnGetARowEach) {
  const ProcessResult result = flash({"--sim", "keyboards=2"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const auto rows = rowsIn(defaultJournal_);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].devicePath, "simulated/keyboard1/interface0");  // newest first
  EXPECT_EQ(rows[1].devicePath, "simulated/keyboard0/interface0");
  EXPECT_NE(rows[0].runId, rows[1].runId);
  EXPECT_LE(rows[1].endedAt, rows[0].startedAt);  // the second started when the first ended
}

// A second Ctrl-C stops the update at once: the keyboard it left without
// firmware is on record as failed before the program ends.
TEST_F(CliJournal, ASecondCtrlCJournalsTheKeyboardItStopped) {
  // On the real clock: the run lasts long enough to be stopped in the middle.
  RunningTavrelIsp run({"flash", "--config", config_, "--simulate", "--chip", "SN8F2251", image_});
  ASSERT_TRUE(run.waitForStandardError("SN8 Check Sum : "));  // the update runs
  run.signal(SIGINT);
  ASSERT_TRUE(run.waitForStandardError("Press Ctrl-C again"));
  run.signal(SIGINT);
  const ProcessResult result = run.finish();
  EXPECT_EQ(result.exitStatus, 130) << result.standardError;

  const auto rows = rowsIn(defaultJournal_);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].verdict, "FAIL");
  EXPECT_EQ(rows[0].devicePath, "simulated/keyboard0/interface0");
  EXPECT_NE(rows[0].errorText.find("stopped by Ctrl-C"), std::string::npos) << rows[0].errorText;
}

}  // namespace
}  // namespace clitest
