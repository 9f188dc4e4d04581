// flash under the signals that would end it, and with its reader or its
// parent gone: Ctrl-C, SIGTERM (kill, a service manager's stop) and SIGHUP (a
// closed terminal, a dropped SSH session) only warn the first time, as
// stopping leaves the keyboard without firmware, and stop the second time
// with the trace saved, the keyboard journalled and one report printed. A
// run whose terminal, pipe or --parallel parent went away still reaches its
// end, its journal row and its exit status. On the real clock, so that the
// signals land in the middle of the update; the tests wait on the progress
// and on the processes, never on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "journal_rows.h"
#include "sim/demo_image.h"
#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

using nlohmann::json;

// Where the signals land: the quick first half (the erase) is done, the
// write under way, about ten seconds of it still ahead.
constexpr int kMidFlash = 51;

const std::vector<std::string> kKeyboards = {"simulated/keyboard0/interface0",
                                             "simulated/keyboard1/interface0",
                                             "simulated/keyboard2/interface0"};

class CliSignals : public ::testing::Test {
 protected:
  CliSignals() {
    std::string error;
    const auto image = sim::makeDemoImage({"SN8F2251", 5, 0, std::nullopt, std::nullopt}, error);
    test_support::writeBytes(image_, std::string(image->file.begin(), image->file.end()));
    test_support::writeBytes(config_, "");
  }

  // flash on the simulated keyboard's real timing.
  std::vector<std::string> flash(std::vector<std::string> extra) const {
    std::vector<std::string> arguments = {"flash",      "--config", config_,
                                          "--simulate", "--chip",   "SN8F2251"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(image_);
    return arguments;
  }

  std::vector<std::string> parallelFlash(std::vector<std::string> extra) const {
    extra.insert(extra.end(), {"--sim", "keyboards=3", "--parallel", "--json"});
    return flash(extra);
  }

  std::vector<app::JournalRow> rows() const {
    if (!std::filesystem::exists(journal_)) return {};
    std::string error;
    auto rows = journal_test::openJournal(journal_)->query({}, error);
    EXPECT_TRUE(error.empty()) << error;
    return rows;
  }

  // Closes the run's output mid-flash (a terminal: the kernel hangs it up).
  void closeMidFlashAndExpectAPass(TavrelIspOnStream::Kind kind) const {
    TavrelIspOnStream run(kind, flash({}));
    ASSERT_TRUE(run.started());
    if (kind == TavrelIspOnStream::Kind::Terminal) {
      ASSERT_TRUE(run.controlsTheTerminal());  // else no SIGHUP would come
    }
    ASSERT_TRUE(run.waitForProgress(kMidFlash));  // the bar
    run.close();
    const ProcessResult result = run.finish();
    EXPECT_EQ(result.endingSignal, 0) << result.standardOutput;
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    const auto journalled = rows();
    ASSERT_EQ(journalled.size(), 1u);
    EXPECT_EQ(journalled[0].verdict, "PASS");
  }

  // Each of the three keyboards once, with `verdict`.
  // The children a killed or stopped parent left: each updates its keyboard
  // to the end, passes and journals it, none dies of a signal.
  void expectEveryChildToFinishAndPass(OrphanReaper& reaper) const {
    const std::vector<ProcessResult> children = reaper.waitForOrphans();
    ASSERT_EQ(children.size(), kKeyboards.size());
    for (const ProcessResult& child : children) {
      EXPECT_EQ(child.endingSignal, 0) << "a child died of " << strsignal(child.endingSignal);
      EXPECT_EQ(child.exitStatus, 0);
    }
    expectARowPerKeyboard("PASS");
  }

  void expectARowPerKeyboard(const std::string& verdict) const {
    std::vector<std::string> devices;
    for (const app::JournalRow& row : rows()) {
      devices.push_back(row.devicePath);
      EXPECT_EQ(row.verdict, verdict) << row.devicePath << ": " << row.errorText;
    }
    std::sort(devices.begin(), devices.end());
    EXPECT_EQ(devices, kKeyboards);
  }

  test_support::TemporaryFolder folder_;
  const std::string image_ = folder_.file("demo.sn8");
  const std::string config_ = folder_.file("Config.ini");
  const std::string journal_ = folder_.file("Results.db");  // the program folder's
  const std::string trace_ = folder_.file("trace.xls");
};

std::string nameOf(int signal) {
  return signal == SIGINT ? "Ctrl-C" : std::string("SIG") + sigabbrev_np(signal);
}

// What the first signal of each kind says.
std::string warningOf(int signal) {
  return signal == SIGINT ? "Press Ctrl-C again to stop anyway."
                          : nameOf(signal) +
                                " received, but stopping now leaves the keyboard "
                                "without firmware: the update goes on.";
}

class CliEachSignal : public CliSignals, public ::testing::WithParamInterface<int> {};

// One signal: a warning, and the update goes on to PASS and its row.
TEST_P(CliEachSignal, OneSignalOnlyWarnsAndTheUpdateGoesOnToItsEnd) {
  const int signal = GetParam();
  RunningTavrelIsp run(flash({"--trace", trace_}));
  ASSERT_TRUE(run.waitForProgress(kMidFlash));
  run.signal(signal);
  const ProcessResult result = run.finish();
  EXPECT_EQ(result.endingSignal, 0);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "PASS\n");
  const std::size_t warning = result.standardError.find(warningOf(signal));
  ASSERT_NE(warning, std::string::npos) << result.standardError;
  // The progress went on after the warning.
  EXPECT_NE(result.standardError.find("\n100%\n", warning), std::string::npos)
      << result.standardError;
  EXPECT_TRUE(std::filesystem::exists(trace_));
  const auto journalled = rows();
  ASSERT_EQ(journalled.size(), 1u);
  EXPECT_EQ(journalled[0].verdict, "PASS");
}

// Two: the update stops at once, the keyboard it left without firmware is on
// record, the trace saved, the verdict printed, the status 128 + the signal.
TEST_P(CliEachSignal, ASecondSignalStopsWithTheTraceSavedAndTheKeyboardJournalled) {
  const int signal = GetParam();
  RunningTavrelIsp run(flash({"--trace", trace_}));
  ASSERT_TRUE(run.waitForProgress(kMidFlash));
  run.signal(signal);
  ASSERT_TRUE(run.waitForStandardError(warningOf(signal)));
  run.signal(signal);
  const ProcessResult result = run.finish();
  EXPECT_EQ(result.endingSignal, 0);
  EXPECT_EQ(result.exitStatus, 128 + signal) << result.standardError;
  const std::string stopped = "stopped by " + nameOf(signal) + " during the update";
  EXPECT_EQ(result.standardOutput, "FAIL: " + stopped + "; flash the keyboard again\n");
  EXPECT_EQ(result.standardError.find("\n100%\n"), std::string::npos);  // it did stop
  ASSERT_TRUE(std::filesystem::exists(trace_));
  EXPECT_GT(std::filesystem::file_size(trace_), 0u);
  const auto journalled = rows();
  ASSERT_EQ(journalled.size(), 1u);
  EXPECT_EQ(journalled[0].verdict, "FAIL");
  EXPECT_EQ(journalled[0].devicePath, kKeyboards[0]);
  EXPECT_NE(journalled[0].errorText.find(stopped), std::string::npos) << journalled[0].errorText;
}

INSTANTIATE_TEST_SUITE_P(Signals, CliEachSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string("SIG") + sigabbrev_np(info.param);
                         });

// The terminal closes mid-run (its window closed, the SSH session dropped):
// the kernel hangs it up, SIGHUP reaches tavrel-isp, and every later write,
// the warning's and the verdict's, fails. The reader of its output goes away
// mid-run (a pipe to a program that ended, ssh without a terminal whose
// connection dropped): the progress lines that follow fail to be written.
// Either way the update still ends, passed, in the journal and in the exit
// status.
TEST_F(CliSignals, AClosedTerminalLeavesTheUpdateToPassIntoTheJournal) {
  closeMidFlashAndExpectAPass(TavrelIspOnStream::Kind::Terminal);
}

TEST_F(CliSignals, AReaderThatGoesAwayLeavesTheUpdateToPassIntoTheJournal) {
  closeMidFlashAndExpectAPass(TavrelIspOnStream::Kind::Pipe);
}

// --parallel whose parent is killed mid-run: each child updates its keyboard
// to the end and journals it, and none dies writing its report to the parent
// that is gone.
TEST_F(CliSignals, ParallelChildrenOutliveTheirKilledParentAndJournalEachKeyboard) {
  OrphanReaper reaper;
  RunningTavrelIsp run(parallelFlash({}));
  ASSERT_TRUE(run.waitForChildren(kKeyboards.size()));
  run.signal(SIGKILL);
  EXPECT_EQ(run.finish().endingSignal, SIGKILL);
  expectEveryChildToFinishAndPass(reaper);
}

// Two Ctrl-C on the terminal reach the whole job: the parent and each child
// warn, then each child stops (journalling its keyboard when its update had
// begun: the children report no progress this test could wait on), and the
// parent prints its one JSON object with every keyboard marked interrupted.
TEST_F(CliSignals, ParallelStoppedByTwoCtrlCPrintsOneJsonObject) {
  OrphanReaper reaper;
  RunningTavrelIsp run(parallelFlash({}));
  ASSERT_TRUE(run.waitForChildren(kKeyboards.size()));
  run.signalGroup(SIGINT);
  ASSERT_TRUE(run.waitForStandardError("Press Ctrl-C again", 1 + int(kKeyboards.size())));
  run.signalGroup(SIGINT);
  const ProcessResult result = run.finish();
  EXPECT_EQ(result.exitStatus, 130) << result.standardError;
  json report;
  ASSERT_NO_THROW(report = json::parse(result.standardOutput)) << result.standardOutput;
  EXPECT_EQ(report["result"], "FAIL");
  EXPECT_EQ(report["stage"], "run");
  EXPECT_EQ(report["exitStatus"], 130);
  ASSERT_EQ(report["devices"].size(), kKeyboards.size()) << report.dump();
  for (std::size_t i = 0; i < kKeyboards.size(); ++i) {
    const json& device = report["devices"][i];
    EXPECT_EQ(device["path"], kKeyboards[i]);
    EXPECT_EQ(device["result"], "FAIL");
    EXPECT_EQ(device.value("interrupted", false), true) << device.dump();
  }
  // The children the parent did not see end are now this test's.
  for (const ProcessResult& child : reaper.waitForOrphans()) {
    EXPECT_EQ(child.endingSignal, 0) << "a child died of " << strsignal(child.endingSignal);
    EXPECT_EQ(child.exitStatus, 130);
  }
  std::vector<std::string> devices;
  for (const app::JournalRow& row : rows()) {
    devices.push_back(row.devicePath);
    EXPECT_EQ(row.verdict, "FAIL");
    EXPECT_NE(row.errorText.find("stopped by Ctrl-C during the update"), std::string::npos)
        << row.errorText;
  }
  std::sort(devices.begin(), devices.end());
  EXPECT_EQ(std::unique(devices.begin(), devices.end()), devices.end());  // one row each at most
}

// Two signals to the parent alone (a script's kill): it prints its one JSON
// object at once, every keyboard still being updated; the children, which
// got no signal, update theirs to the end and journal them.
TEST_F(CliSignals, ParallelParentStoppedAloneLeavesTheKeyboardsToTheirProcesses) {
  OrphanReaper reaper;
  RunningTavrelIsp run(parallelFlash({}));
  ASSERT_TRUE(run.waitForChildren(kKeyboards.size()));
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitForStandardError("SIGTERM received"));
  run.signal(SIGTERM);
  const ProcessResult result = run.finish();
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM) << result.standardError;
  json report;
  ASSERT_NO_THROW(report = json::parse(result.standardOutput)) << result.standardOutput;
  EXPECT_EQ(report["result"], "FAIL");
  EXPECT_NE(report["message"].get<std::string>().find("3 of 3 keyboards still being updated"),
            std::string::npos)
      << report["message"];
  ASSERT_EQ(report["devices"].size(), kKeyboards.size());
  for (const json& device : report["devices"]) {
    EXPECT_EQ(device["result"], "FAIL");
    EXPECT_EQ(device.value("interrupted", false), true) << device.dump();
  }
  expectEveryChildToFinishAndPass(reaper);
}

}  // namespace
}  // namespace clitest
