// The test station: runs and their verdict, the key filter, the USB item,
// the device-manager message and device notices, read off the recording view.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "diag/text_format.h"
#include "diag/trace.h"
#include "isp/snxisp.h"
#include "platform/clock/clock.h"
#include "station/key_filter.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/dialogs/trace_lines.h"

namespace dialogtest {
namespace {

using app::BannerState;
using app::ItemState;
using app::UsbIndicator;
using Report = std::pair<std::string, std::string>;  // verdict and defect code, as journalled

// The identifiers are in lower case here while the settings below write 0x0C45, so a case that
// expects this name to match also proves that letter case does not matter.
const char* const kTargetName =
    "\\\\?\\USB#vid_0c45&pid_7300#1-1.4#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
const char* const kOtherName =
    "\\\\?\\USB#VID_046D&PID_C077#1-1.2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
// The [USB] section comes last, so text appended without a section header of its own still belongs
// to [USB].
const char* const kKeyboardSettings = "[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\nPID=0x7300\n";

class StationTest : public DesktopLogic {
 protected:
  // A run still going reports into this fixture's members.
  ~StationTest() override {
    // The wait has to happen in this destructor, because the base fixture's members are destroyed
    // after it. A test that made no session has no run to join.
    if (session_) station().joinRun();
  }

  // The journal's rows, oldest first.
  std::vector<Report> reports() {
    // Call this only while the journal is open: journal() is null when it could not be opened. A
    // query error is not checked here and would show up as missing rows.
    std::string error;
    const std::vector<app::JournalRow> rows = station().journal()->query({}, error);
    std::vector<Report> reports;
    // The query gives the newest row first, so walking it backwards yields the order in which the
    // runs were recorded.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
      reports.emplace_back(row->verdict, row->defectCode);
    return reports;
  }
  // Returns with an update under way: flash() asks for the run, deliver() lets the window thread
  // start it, and the page arms its poll timer once the update has begun. Tests use this to act in
  // the middle of a run.
  void startUpdateRun() {
    session().flash();
    deliver();
    waitFor([this] { return pageView_.armed(); });
  }
};

// One run and its expected outcome. settingLines is added to the station's usual settings, defect
// is the code in the journal row, and exitCode is what the process would end with.
struct RunCase {
  const char* name;
  const char* settingLines;
  const char* verdict;
  bool passes;
  int exitCode;
  const char* defect;
};

class StationRun : public StationTest, public ::testing::WithParamInterface<RunCase> {};

// Checks one outcome in each place it appears: the banner, the test item, the trace, the journal
// row, the status line and the exit code. They have to agree, so a change to how a verdict is
// formed must reach them all.
TEST_P(StationRun, ShowsTheVerdictReportsItAndEndsWithTheResultCode) {
  const RunCase& run = GetParam();
  writeSettings(stationSettings("SN8F2251", run.settingLines));
  start();
  session().flash();
  runWindowThreadUntilIdle();

  // One copy is taken and used for the checks below, so they all describe the same moment.
  const WindowState shown = view_.state();
  EXPECT_EQ(shown.banner,
            (Banner{run.passes ? BannerState::Passed : BannerState::Failed, run.verdict}));
  EXPECT_EQ(shown.testItems[0], run.passes ? ItemState::Passed : ItemState::Failed);
  EXPECT_EQ(shown.prompt, "FW Update Finish");
  EXPECT_EQ(traceTexts().front(), "============ Test Start ============");
  EXPECT_TRUE(tracedInOrder(
      {"============ Test Start ============", "Thread_Test() : call Equipment_Open(FALSE)",
       "Equipment_Open() : start", "Equipment_Open() bAppStartup=0", "Equipment_Open() : end",
       "Thread_Test() : call Test_FW_Update()", "============= Test_FW_Update",
       std::string("qib++: CTavrelDlg::Thread_Test(): [") + run.verdict + "]",
       "============  Test End  ============"}));
  EXPECT_EQ(reports(), (std::vector<Report>{{run.verdict, run.defect}}));
  std::string error;
  const std::vector<app::JournalRow> rows = station().journal()->query({}, error);
  // This must stop the test when it fails, since rows[0] is read next.
  ASSERT_EQ(rows.size(), 1u);
  const app::JournalRow& row = rows[0];
  EXPECT_EQ(row.program, "KorvelDIRuriveTool");
  EXPECT_EQ(row.chip, "SN8F2251");
  EXPECT_EQ(row.imagePath, dialog().page().imagePath());
  EXPECT_EQ(row.checksumText, dialog().page().checksumText());
  EXPECT_FALSE(row.devicePath.empty());
  EXPECT_EQ(row.runId.size(), 32u);
  // A failure says why under the banner until the next unit.
  const std::string reason = shown.statusLine;
  const std::string nextStep = "Next unit: plug in the next keyboard.";
  // The exit code tells the two cases apart. After a pass the status line holds the next step
  // alone and the error code is 0; after a failure it holds the error's code and text first and
  // the next step on a second line.
  if (run.exitCode == 0) {
    EXPECT_EQ(reason, nextStep);
    EXPECT_EQ(row.errorCode, 0);
  } else {
    EXPECT_NE(row.errorCode, 0);
    EXPECT_EQ(row.errorText, SnxISP_GetErrorMessage(static_cast<uint16_t>(row.errorCode)));
    EXPECT_EQ(reason,
              "Error " + std::to_string(row.errorCode) + ": " + row.errorText + "\n" + nextStep);
  }
  EXPECT_FALSE(dialog().page().busy());
  // Exit is asked for only after the run is over, so the code that is recorded comes from the
  // finished verdict: 0 for the pass and -1 for the failure.
  session().exit();
  EXPECT_EQ(view_.endedWith(), run.exitCode);
}

INSTANTIATE_TEST_SUITE_P(BothOutcomes, StationRun,
                         ::testing::Values(RunCase{"Passed", "", "PASS", true, 0, "NA"},
                                           RunCase{"WrongPassword", "ISPPassword=11111111\n",
                                                   "FAIL", false, -1, "MT01"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With FW_Update=0 there is nothing to test and a run still passes, which is why the status line
// must warn at start and name the settings file. The unarmed page and the absent trace line prove
// that no update was attempted.
TEST_F(StationTest, WithoutTheUpdateItemARunPassesAtOnceAndTheStartSaysSo) {
  writeSettings("[TestItem]\nFW_Update=0\n");
  start();
  EXPECT_NE(view_.state().statusLine.find("No test item is enabled"), std::string::npos);
  EXPECT_NE(view_.state().statusLine.find(settingsFile()), std::string::npos);
  session().flash();
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Passed, "PASS"}));
  EXPECT_EQ(reports(), (std::vector<Report>{{"PASS", "NA"}}));
  EXPECT_FALSE(pageView_.armed());
  EXPECT_FALSE(traced("============= Test_FW_Update"));
  session().exit();
  EXPECT_EQ(view_.endedWith(), 0) << "the exit status says what the banner says";
}

// The counters line shows the shift's journal and follows every recorded run;
// the end user's wizard keeps no counters.
// Each run has its own outcome: an update that cannot start after one that
// passed is on record and on screen with its own reason, not the last one's.
TEST_F(StationTest, AStartThatFailsAfterAPassIsRecordedWithItsOwnReason) {
  // The text is kept because the image's file name is cut out of it further down.
  const std::string settings = stationSettings("SN8F2251");
  writeSettings(settings);
  start();
  session().flash();
  runWindowThreadUntilIdle();
  ASSERT_EQ(view_.state().banner, (Banner{BannerState::Passed, "PASS"}));

  // 9 is the length of "FileName=", so name is the index of the value's first character. If the
  // key starts at 10 and the line reads FileName=a.bin, name is 19, the newline is at 24, and the
  // 5 characters between them are taken.
  const std::size_t name = settings.find("FileName=") + 9;
  const std::string image = settings.substr(name, settings.find('\n', name) - name);
  // The image is overwritten only after the first run has passed, so the second run alone meets
  // the damage.
  test_support::writeBytes(folder_.file(image), "a damaged image");
  session().flash();
  runWindowThreadUntilIdle();

  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Failed, "FAIL"}));
  std::string error;
  // The newest row comes first, so front() is the failed run and not the pass before it.
  const app::JournalRow last = station().journal()->query({}, error).front();
  EXPECT_EQ(last.verdict, "FAIL");
  EXPECT_NE(last.errorCode, 0);
  EXPECT_EQ(last.errorText, SnxISP_GetErrorMessage(static_cast<uint16_t>(last.errorCode)));
  EXPECT_TRUE(view_.state().statusLine.starts_with("Error " + std::to_string(last.errorCode) + ": "))
      << view_.state().statusLine;
}

// Runs with the update switched off pass at once, which makes them a cheap way to add journal
// rows. Two of them give 2 passed and 0 failed, hence a yield of 100.0 %.
TEST_F(StationTest, TheShiftCountersFollowEachRecordedRunButNotInTheWizard) {
  writeSettings("[TestItem]\nFW_Update=0\n[Station]\nShiftStarts=00:00\n");
  start();
  EXPECT_EQ(view_.state().shiftCounters, "Shift from 00:00: no units yet");
  for (int run = 0; run < 2; ++run) {
    session().flash();
    runWindowThreadUntilIdle();
  }
  EXPECT_EQ(view_.state().shiftCounters, "Shift from 00:00: 2 passed, 0 failed, yield 100.0 %");
  ASSERT_TRUE(station().statisticsReport());
  EXPECT_EQ(station().statisticsReport()->figures[0].value, "2");

  writeSettings("[SETTING]\nWizard=1\n");
  // The restarted desktop brings its own views and session, so the wizard's state is read from
  // there and not from view_, which still holds the counters of the first station.
  RestartedDesktop wizard;
  EXPECT_EQ(wizard.views.view.state().shiftCounters, "");
  EXPECT_FALSE(wizard.session->station().statisticsReport());
}

// The verdict row is committed before the banner turns: another program
// reading the journal at that moment (or the station after a power cut)
// finds it. That a committed row survives a killed process is the journal's
// own test.
TEST_F(StationTest, TheVerdictIsOnRecordBeforeTheBannerShowsIt) {
  writeSettings(stationSettings("SN8F2251"));
  start();
  std::vector<std::string> rowsWhenShown;
  // The watcher runs inside showBanner on the drawing thread, so the journal is read at the very
  // moment the verdict appears. Reading it after the run would not reveal a row written too late.
  view_.watchBanner([&](const Banner& banner) {
    // Ready banners are skipped because no verdict belongs to them.
    if (banner.state != BannerState::Passed && banner.state != BannerState::Failed) return;
    std::string error;
    const auto reader =
        app::Journal::open(folder_.file("Results.db"), error, app::JournalOpening::ExistingOnly);
    // A failed ASSERT leaves only this lambda, not the test. rowsWhenShown then stays empty and
    // the final comparison fails too.
    ASSERT_TRUE(reader) << error;
    for (const app::JournalRow& row : reader->query({}, error))
      rowsWhenShown.push_back(row.verdict);
  });
  session().flash();
  runWindowThreadUntilIdle();
  // The watcher refers to a local vector, so it is removed before that vector goes out of scope; a
  // banner drawn later would otherwise write to a dead object.
  view_.watchBanner({});
  EXPECT_EQ(rowsWhenShown, std::vector<std::string>{"PASS"});
}

// No unit is flashed whose verdict could not be kept.
TEST_F(StationTest, AJournalThatCannotBeOpenedStopsRunsAndSaysWhy) {
  writeSettings(stationSettings("SN8F2251"));
  std::filesystem::create_directories(
      folder_.file("Results.db"));  // a folder where the file should be
  start();
  const std::string status = view_.state().statusLine;
  EXPECT_TRUE(status.starts_with("Cannot open the results journal: ")) << status;
  EXPECT_NE(status.find(folder_.file("Results.db")), std::string::npos) << status;
  EXPECT_EQ(view_.state().statusTone, app::StatusTone::Problem);
  session().flash();
  runWindowThreadUntilIdle();
  // The start line is the first thing a run traces, so its absence shows that the run never began.
  EXPECT_FALSE(traced("============ Test Start ============"));
  EXPECT_EQ(station().journal(), nullptr);
}

// Without settings a run would test nothing and pass: none starts.
TEST_F(StationTest, WithoutASettingsFileNoRunStarts) {
  // No settings are written first, so the station starts without the file.
  start();
  const std::string status = view_.state().statusLine;
  EXPECT_NE(status.find("No settings file: " + settingsFile()), std::string::npos) << status;
  EXPECT_NE(status.find("Config.ini.example"), std::string::npos) << status;
  session().flash();
  runWindowThreadUntilIdle();
  EXPECT_FALSE(traced("============ Test Start ============"));
  // The journal is open even without settings, so an empty list here means that no run was
  // recorded.
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(view_.state().banner, std::nullopt);
  session().exit();
  // Without a passed run the exit code is -1, the same as after a failure.
  EXPECT_EQ(view_.endedWith(), -1);
}

TEST_F(StationTest, FlashTwiceAndSpaceDuringTheRunStartOneRun) {
  writeSettings(stationSettings("SN8F2251"));
  start();
  session().flash();
  session().flash();
  deliver();
  // Space is swallowed even while a run is going; true means that the key was handled, not that a
  // run started.
  EXPECT_TRUE(press(station::key::VK_SPACE));
  runWindowThreadUntilIdle();
  // A single row proves that neither the second Flash nor the Space led to another run, at once or
  // after the first one ended.
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Passed, "PASS"}));
}

// A run that gave up leaves the engine programming: no second run may start
// on it until the update page has seen it end.
TEST_F(StationTest, AVerdictThatNeverComesFailsTheRunAndAStartIsRefusedUntilTheUpdateEnds) {
  writeSettings(stationSettings("SN8F2251"));
  start();
  startUpdateRun();  // the page's poll timer is not served: no verdict comes
  // The run's wait is measured on the virtual clock, so moving that clock forward makes the run
  // give up without a real delay.
  advanceClockUntil([this] { return !station().runActive(); });
  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Failed, "FAIL"}));
  EXPECT_EQ(view_.state().testItems[0], ItemState::Failed);
  EXPECT_EQ(reports(), (std::vector<Report>{{"FAIL", "MT01"}}));
  // This is the state the rest of the test depends on: the run has its verdict while the page is
  // still updating. If the update had already ended, the start below would rightly be accepted.
  ASSERT_TRUE(dialog().page().busy());

  session().flash();
  deliver();
  EXPECT_FALSE(station().runActive());
  EXPECT_TRUE(
      traced("qib++: CTavrelDlg::UmCall_Thread_Test(): [ update still running: start refused ]"));
  ASSERT_FALSE(view_.messages().empty());
  EXPECT_EQ(view_.messages().back().icon, app::MessageIcon::Warning);

  // The test polls by hand in place of the page's timer. The short sleep is real time, because the
  // update has to progress by itself and the virtual clock does not drive this loop.
  while (dialog().page().busy()) {
    session().pollUpdate();
    deliver();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  session().flash();
  runWindowThreadUntilIdle();
  // Two rows, one for the run that gave up and one for this run: the refused start left none.
  EXPECT_EQ(reports().size(), 2u);
  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Passed, "PASS"}));
}

// One key and what must come of it. action is what decideKey returns, and swallowed is what
// press() returns; the two are independent, as F2 acts and is still passed on.
struct KeyCase {
  const char* name;
  uint32_t key;
  const char* traceLine;  // nullptr: none
  station::KeyAction action;
  bool swallowed;
};

class KeyFilter : public StationTest, public ::testing::WithParamInterface<KeyCase> {};

// The decision is checked first by itself and then through a started session, so a mismatch shows
// whether the table or its use is at fault.
TEST_P(KeyFilter, TracesActsAndSwallowsAsTheTableSays) {
  const KeyCase& expected = GetParam();
  const station::KeyDecision decision = station::decideKey(expected.key);
  EXPECT_EQ(decision.action, expected.action);
  start();
  // Starting the station traces lines too. They are cleared so that the first line left is the
  // key's own, or none for a key the filter does not know.
  diag::ClearTrace();
  EXPECT_EQ(press(expected.key), expected.swallowed);
  if (expected.traceLine == nullptr) {
    EXPECT_TRUE(traceTexts().empty());
  } else {
    EXPECT_EQ(traceTexts().front(), expected.traceLine);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFilter,
    ::testing::Values(KeyCase{"Escape", station::key::VK_ESCAPE,
                              "qib++: CTavrelDlg::xPreTranslateMessage(): [VK_ESCAPE]",
                              station::KeyAction::None, true},
                      KeyCase{"Space", station::key::VK_SPACE,
                              "qib++: CTavrelDlg::xPreTranslateMessage(): [VK_SPACE]",
                              station::KeyAction::StartRun, true},
                      KeyCase{"F2", station::key::VK_F2,
                              "qib++: CTavrelDlg::xPreTranslateMessage(): [VK_F2]",
                              station::KeyAction::StartUsbTest, false},
                      KeyCase{"F8", station::key::VK_F8,
                              "qib++: CTavrelDlg::xPreTranslateMessage(): [VK_F8]",
                              station::KeyAction::ToggleDebugWindow, true},
                      KeyCase{"F1", station::key::VK_F1, nullptr, station::KeyAction::None, false},
                      KeyCase{"LetterA", 'A', nullptr, station::KeyAction::None, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationTest, SpaceInTheWizardStartsNothing) {
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  // The key is swallowed here as well; only the empty queue shows that no start was asked for.
  EXPECT_TRUE(press(station::key::VK_SPACE));
  EXPECT_EQ(view_.posted().waiting(), 0u);
}

TEST_F(StationTest, SpaceStartsARunOnlyWithoutShopFloorControlOrADoneUsbItem) {
  start();
  // Work posted during start-up is delivered first, so the counts below come from the Space key
  // alone.
  deliver();
  station().flags().bTestUSBDone = true;
  press(station::key::VK_SPACE);
  EXPECT_EQ(view_.posted().waiting(), 0u);
  // Each obstacle is lifted before the next is set, so each press meets just one of them. The last
  // press meets neither and posts one start.
  station().flags().bTestUSBDone = false;
  session().enableShopFloorControl(true);
  press(station::key::VK_SPACE);
  EXPECT_EQ(view_.posted().waiting(), 0u);
  session().enableShopFloorControl(false);
  press(station::key::VK_SPACE);
  EXPECT_EQ(view_.posted().waiting(), 1u) << "the run's start";
}

TEST_F(StationTest, TheSpaceButtonActsAsTheKeyAndF8TogglesTheDebugWindow) {
  writeSettings(stationSettings("SN8F2251"));
  start();
  session().spaceButton();
  // The buttons go off at once, before the key is handled, so a second click cannot slip in
  // between.
  EXPECT_EQ(view_.state().startButtonsEnabled, false);
  EXPECT_FALSE(station().runActive()) << "the key is handled on the window thread's next turn";
  runWindowThreadUntilIdle();
  EXPECT_EQ(reports(), (std::vector<Report>{{"PASS", "NA"}}));

  press(station::key::VK_F8);
  EXPECT_TRUE(views_.traceView.windowShown());
  press(station::key::VK_F8);
  EXPECT_FALSE(views_.traceView.windowShown());
}

// Outside a run the USB item is marked as running and nothing waits for a device. The line about
// the missing device belongs to a wait that ran out, so it must not appear here.
TEST_F(StationTest, F2OutsideARunMarksItemTwoRunningWithoutWaiting) {
  start();
  EXPECT_FALSE(press(station::key::VK_F2));
  EXPECT_EQ(view_.state().testItems[1], ItemState::Running);
  EXPECT_TRUE(tracedInOrder({"qib++: CTavrelDlg::xPreTranslateMessage(): [VK_F2]",
                             "qib++: CTavrelDlg::xPreTranslateMessage(): [VK_F2 : call Test_USB()]",
                             "============= Test_USB"}));
  EXPECT_FALSE(station().usbWaiting());
  EXPECT_FALSE(station().flags().bTestUSBBusy);
  EXPECT_FALSE(traced("============= Test_USB: [ gParam.xUSB.m_lpDeviceInfo == NULL ]"));
}

// The USB item's wait used to hold the window thread, so the update's
// completion message waited behind it and a good run could read FAIL.
TEST_F(StationTest, F2DuringARunWaitsBesideTheWindowThreadAndTheRunStillPasses) {
  writeSettings(stationSettings("SN8F2251"));
  start();
  // Returns in the middle of the update, so the F2 below falls inside the run.
  startUpdateRun();
  EXPECT_FALSE(press(station::key::VK_F2));
  EXPECT_TRUE(station().flags().bTestUSBBusy);
  EXPECT_FALSE(press(station::key::VK_F2));  // busy: no second USB item
  // The run finishes while the USB item is still waiting. Its verdict must not depend on that
  // wait.
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Passed, "PASS"}));

  // No keyboard arrives, so only the passing of virtual time can end the wait. Its result reaches
  // the window as posted work, hence the deliver() before the item is read.
  advanceClockUntil([this] { return !station().usbWaiting(); });
  deliver();
  EXPECT_EQ(view_.state().testItems[1], ItemState::NoDevice);
  EXPECT_TRUE(traced("============= Test_USB: [ gParam.xUSB.m_lpDeviceInfo == NULL ]"));
  EXPECT_FALSE(station().flags().bTestUSBBusy);
}

// The four flags put the station into a state by hand, and the last two fields say what a plug-in
// does in it: the Ready text if the display is reset, and whether the waiting USB item is told.
struct PlugInCase {
  const char* name;
  const char* extraSettings;  // after the [USB] section's lines
  bool running, updateBusy, usbBusy, usbDone;
  const char* bannerText;  // nullptr: the display is not reset
  bool signalsUsbItem;
};

class PlugIn : public StationTest, public ::testing::WithParamInterface<PlugInCase> {};

TEST_P(PlugIn, TurnsTheIndicatorGreenAndResetsTheDisplayOnlyWhenIdle) {
  const PlugInCase& plugIn = GetParam();
  writeSettings(std::string(kKeyboardSettings) + plugIn.extraSettings);
  start();
  // The item is set to Failed beforehand so that a reset can be seen: it turns to Idle after one
  // and stays Failed without one.
  view_.showTestItem(0, ItemState::Failed);
  station::StationFlags& flags = station().flags();
  flags.bTestRunning = plugIn.running;
  flags.bTestDIRuriveBusy = plugIn.updateBusy;
  flags.bTestUSBBusy = plugIn.usbBusy;
  flags.bTestUSBDone = plugIn.usbDone;

  EXPECT_EQ(station().UmDeviceManager(station::kDeviceManagerCode, station::kPlugIn), 0);
  EXPECT_EQ(view_.state().usbIndicator, UsbIndicator::Present);
  EXPECT_TRUE(traced("qib++: CTavrelDlg::UmDeviceManager(): [USB: Plug-in]"));
  const bool reset = plugIn.bannerText != nullptr;
  EXPECT_EQ(traced("[ Reset UI ]"), reset);
  EXPECT_EQ(view_.state().testItems[0], reset ? ItemState::Idle : ItemState::Failed);
  if (reset) {
    EXPECT_EQ(view_.state().banner, (Banner{BannerState::Ready, plugIn.bannerText}));
  }
  EXPECT_EQ(dialog().m_hEventTestCompleteUSB.signalled(), plugIn.signalsUsbItem);
  // The flag ends up set if it was set before or if this plug-in completed the USB item.
  // DuringARunWithTheUsbItem goes from false to true, UsbItemDone stays true, and Idle stays
  // false.
  EXPECT_EQ(flags.bTestUSBDone.load(), plugIn.usbDone || plugIn.signalsUsbItem);
  const bool shopFloor = std::string(plugIn.extraSettings).find("EnableSFC=1") != std::string::npos;
  // Only a reset enables the buttons, and not under shop-floor control, where a scan starts the
  // run. Idle gives true; IdleShopFloor is reset as well but gives false.
  EXPECT_EQ(view_.state().startButtonsEnabled, reset && !shopFloor);
  if (reset && shopFloor) {
    EXPECT_EQ(view_.state().scan, "");
  }
}

// A reset needs all four flags clear and the switch on. UsbItemDone has no run going and is still
// not reset, because the finished USB item blocks it.
INSTANTIATE_TEST_SUITE_P(
    States, PlugIn,
    ::testing::Values(
        PlugInCase{"Idle", "", false, false, false, false, "Press \"Space\" to Start", false},
        PlugInCase{"IdleShopFloor", "[ShopFloorControl]\nEnableSFC=1\n", false, false, false, false,
                   "Scan Barcode to Start", false},
        PlugInCase{"DuringARun", "", true, true, false, false, nullptr, false},
        PlugInCase{"DuringARunWithTheUsbItem", "", true, false, true, false, nullptr, true},
        PlugInCase{"UsbItemDone", "", false, false, false, true, nullptr, false},
        PlugInCase{"ResetSwitchedOff", "bPlugInThenResetUI=0\n", false, false, false, false,
                   nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without [Equipment] bUSB the watch parameters stay unloaded, yet a new
// keyboard must not stand under the last one's verdict.
TEST_F(StationTest, WithoutTheUsbEquipmentANewKeyboardStillClearsTheLastVerdict) {
  writeSettings("[SETTING]\nFileName=" + simulate("SN8F2251") +
                "\nChipName=SN8F2251\n[TestItem]\nFW_Update=1\n");
  // The run leaves a verdict on the banner, which gives the plug-in below something to clear.
  start();
  session().flash();
  runWindowThreadUntilIdle();
  ASSERT_TRUE(view_.state().banner);
  ASSERT_NE(view_.state().banner->state, BannerState::Ready) << "a verdict shows";
  EXPECT_TRUE(view_.state().statusLine.ends_with("Next unit: press Space or Flash."));
  station().UmDeviceManager(station::kDeviceManagerCode, station::kPlugIn);
  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Ready, "Press \"Space\" to Start"}));
  EXPECT_EQ(view_.state().statusLine, "");
}

TEST_F(StationTest, PlugOutDuringARunMarksItAndPressesEscapeAndOtherCodesAreIgnored) {
  writeSettings(kKeyboardSettings);
  start();
  // Empties the queue of start-up work, so the zero below means that the idle plug-out posted no
  // Escape.
  deliver();
  station().flags().bTestUSBDone = true;
  station().UmDeviceManager(station::kDeviceManagerCode, station::kPlugOut);
  EXPECT_EQ(view_.posted().waiting(), 0u) << "idle: no Escape";
  EXPECT_FALSE(station().flags().bTestUSBDone);

  // The flag stands in for a real run: the plug-out handler goes by it when it marks the run and
  // posts Escape.
  station().flags().bTestRunning = true;
  station().UmDeviceManager(station::kDeviceManagerCode, station::kPlugOut);
  EXPECT_TRUE(station().flags().bPlugOutInTest);
  EXPECT_EQ(view_.state().usbIndicator, UsbIndicator::Absent);
  EXPECT_EQ(view_.state().startButtonsEnabled, false);
  // The plug-out line is expected between two lines of 97 blanks, which set it apart in the trace.
  const std::string separator(97, ' ');
  EXPECT_TRUE(tracedInOrder(
      {separator, "qib++: CTavrelDlg::UmDeviceManager(): [USB: Plug-out]", separator}));
  deliver();  // Escape passes the key filter, which keeps the window open
  EXPECT_TRUE(traced("qib++: CTavrelDlg::xPreTranslateMessage(): [VK_ESCAPE]"));

  diag::ClearTrace();
  // Code 1 is not the device manager's code, so the whole message is dropped: no trace line, and
  // the indicator does not turn to Present although the event says plug-in.
  station().UmDeviceManager(1, station::kPlugIn);
  EXPECT_TRUE(traceTexts().empty());
  EXPECT_EQ(view_.state().usbIndicator, UsbIndicator::Absent);
  station().UmDeviceManager(station::kDeviceManagerCode, station::kDeviceManager886);
  EXPECT_TRUE(traced("qib++: CTavrelDlg::UmDeviceManager(): [USB: 886]"));
}

// One device notice and its effects. The indicator and hint change at once, while the manager's
// line comes from posted work and appears only after delivery.
struct NoticeCase {
  const char* name;
  const char* settings;
  platform::UsbDeviceEvent event;
  const char* deviceName;
  const char* firstTraceLine;  // nullptr: ignored
  UsbIndicator indicator;
  const char* hint;
  const char* managerLine;  // the posted UM_DEVICE_MANAGER's line; nullptr: none
};

class DeviceNotice : public StationTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(DeviceNotice, FollowsTheNameRules) {
  const NoticeCase& notice = GetParam();
  writeSettings(notice.settings);
  start();  // the keyboard is absent: indicator yellow, hint to plug it in
  diag::ClearTrace();
  station().OnDeviceChange({notice.event, notice.deviceName});
  if (notice.firstTraceLine == nullptr) {
    EXPECT_TRUE(traceTexts().empty());
  } else {
    // The expected line is a format whose %s takes the device name exactly as the notice gave it,
    // so letter case is kept in the trace.
    EXPECT_EQ(traceTexts().front(), diag::formatText(notice.firstTraceLine, notice.deviceName));
  }
  EXPECT_EQ(view_.state().usbIndicator, notice.indicator);
  EXPECT_EQ(view_.state().prompt, notice.hint);
  // Checks before this line see what the notice did directly; those after it see what the message
  // it posted did.
  deliver();
  if (notice.managerLine != nullptr) {
    EXPECT_TRUE(traced(notice.managerLine));
  } else {
    EXPECT_FALSE(traced("qib++: CTavrelDlg::UmDeviceManager(): [USB: Plug-in]"));
  }
}

constexpr auto kArrival = platform::UsbDeviceEvent::Arrival;
constexpr auto kRemoval = platform::UsbDeviceEvent::Removal;

// AnotherDevice and IdentifiersZero are traced yet change nothing, since tracing comes before the
// match. Without a [USB] section even the target's name does not match. A name without '#' is
// dropped before it is traced.
INSTANTIATE_TEST_SUITE_P(
    Notices, DeviceNotice,
    ::testing::Values(NoticeCase{"TargetInLowerCase", kKeyboardSettings, kArrival, kTargetName,
                                 "qib++: CTavrelDlg::OnDeviceChange(): [Plug-In : %s]",
                                 UsbIndicator::Present, "Press \"Space\" to Start",
                                 "qib++: CTavrelDlg::UmDeviceManager(): [USB: Plug-in]"},
                      NoticeCase{"AnotherDevice", kKeyboardSettings, kArrival, kOtherName,
                                 "qib++: CTavrelDlg::OnDeviceChange(): [Plug-In : %s]",
                                 UsbIndicator::Waiting, "to Plug in Device...", nullptr},
                      NoticeCase{"TargetRemoved", kKeyboardSettings, kRemoval, kTargetName,
                                 "qib++: CTavrelDlg::OnDeviceChange(): [Plug-Out : %s]",
                                 UsbIndicator::Absent, "to Plug in Device...",
                                 "qib++: CTavrelDlg::UmDeviceManager(): [USB: Plug-out]"},
                      NoticeCase{"NoHashInTheName", kKeyboardSettings, kArrival,
                                 "USB\\VID_0C45&PID_7300", nullptr, UsbIndicator::Waiting,
                                 "to Plug in Device...", nullptr},
                      NoticeCase{"IdentifiersZero", "[Equipment]\nbUSB=1\n", kArrival, kTargetName,
                                 "qib++: CTavrelDlg::OnDeviceChange(): [Plug-In : %s]",
                                 UsbIndicator::Waiting, "to Plug in Device...", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Before the first verdict the banner says what the station waits for.
struct PromptCase {
  const char* name;
  const char* settings;
  bool keyboardPlugged;
  const char* prompt;  // nullptr: no prompt (the status line says why no run starts)
};

class ReadyPrompt : public StationTest, public ::testing::WithParamInterface<PromptCase> {};

// The banner is set while the station starts, so the settings and the keyboard have to be in place
// before start().
TEST_P(ReadyPrompt, SaysWhatTheStationWaitsForAtStartUp) {
  const PromptCase& expected = GetParam();
  if (expected.settings != nullptr) writeSettings(expected.settings);
  if (expected.keyboardPlugged) plugUsbDevice("1-4", 0x0C45, 0x7300);
  start();
  // The device is removed in every case, plugged or not, so none is left for the next test. The
  // banner checked below keeps what start() chose.
  unplugUsbDevice("1-4");
  if (expected.prompt == nullptr) {
    EXPECT_EQ(view_.state().banner, std::nullopt);
  } else {
    EXPECT_EQ(view_.state().banner, (Banner{BannerState::Ready, expected.prompt}));
  }
}

// The keyboard matters only when the USB equipment is enabled: NoUsbEquipment has none plugged in
// and still asks for Space. ShopFloor has its keyboard present, so the scan is all that is left to
// wait for.
INSTANTIATE_TEST_SUITE_P(
    States, ReadyPrompt,
    ::testing::Values(
        PromptCase{"KeyboardAbsent", kKeyboardSettings, false, "Plug in the keyboard"},
        PromptCase{"KeyboardPresent", kKeyboardSettings, true, "Press \"Space\" to Start"},
        PromptCase{"NoUsbEquipment", "[SETTING]\nChipName=SN8F2251\n", false,
                   "Press \"Space\" to Start"},
        PromptCase{"ShopFloor",
                   "[ShopFloorControl]\nEnableSFC=1\n[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\n"
                   "PID=0x7300\n",
                   true, "Scan Barcode to Start"},
        PromptCase{"Wizard", "[SETTING]\nWizard=1\n", false, nullptr},
        PromptCase{"NoSettingsFile", nullptr, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The banner follows each notice directly, before any posted work is delivered. The last deliver()
// only clears the messages the two notices left behind.
TEST_F(StationTest, ThePromptFollowsTheKeyboardUntilAVerdictShows) {
  writeSettings(kKeyboardSettings);
  start();
  station().OnDeviceChange({platform::UsbDeviceEvent::Arrival, kTargetName});
  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Ready, "Press \"Space\" to Start"}));
  station().OnDeviceChange({platform::UsbDeviceEvent::Removal, kTargetName});
  EXPECT_EQ(view_.state().banner, (Banner{BannerState::Ready, "Plug in the keyboard"}));
  deliver();
}

TEST_F(StationTest, CheckFwWithoutAKeyboardShowsAnEmptyVersion) {
  writeSettings(kKeyboardSettings);
  start();
  // No keyboard is plugged in, so no version can be read and the prompt is left with its label
  // alone.
  session().checkFirmware();
  EXPECT_EQ(view_.state().prompt, "FW Version:");
}

}  // namespace
}  // namespace dialogtest
