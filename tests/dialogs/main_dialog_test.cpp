// The main window's logic: start-up, title, Select, the SFC check box, Exit
// and the completion messages, read off the recording view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/main_dialog/desktop_simulation.h"
#include "app/program_folder.h"
#include "diag/trace.h"
#include "platform/profile/profile.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/dialogs/trace_lines.h"

namespace dialogtest {
namespace {

using app::UsbIndicator;

using MainDialogStartUp = DesktopLogic;

// No settings file is written before start(), so each value below is a built-in default.
TEST_F(MainDialogStartUp, WithoutSettingsUsesTheDefaultsAndEndsWithMinusOne) {
  start();

  const WindowState shown = view_.state();
  EXPECT_EQ(shown.title, "KorvelDIRuriveTool - V 1.0.0.2 - KorvelDIRuriveTool, Build Nov 14 2017");
  EXPECT_FALSE(shown.imageName);  // keeps "FW File Name"
  EXPECT_EQ(shown.usbIndicator, UsbIndicator::Hidden);
  EXPECT_EQ(shown.banner, std::nullopt);
  EXPECT_EQ(shown.startButtonsEnabled, false);
  EXPECT_EQ(shown.prompt, "to Plug in Device...");
  EXPECT_EQ(shown.shopFloorMode, false);
  ASSERT_TRUE(shown.layout);
  EXPECT_TRUE(shown.layout->testItemNames.empty());
  EXPECT_FALSE(shown.layout->endUserWizard);
  EXPECT_EQ(dialog().barcodeLength(), 12);
  // Start-up reads the settings without creating the file when there is none.
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
  EXPECT_TRUE(
      tracedInOrder({"OnInitDialog() : call Equipment_Open(TRUE)", "Equipment_Open() : start",
                     "Equipment_Open() bAppStartup=1", "Equipment_Open() : end"}));

  // No run has passed in this session, so exit ends it with -1; after a passed run it ends with 0,
  // as in WholeUpdate.
  session().exit();
  EXPECT_EQ(view_.endedWith(), -1);
}

// The station still runs: a period outside 1 to 60000 ms is traced and the default taken.
TEST_F(MainDialogStartUp, APollPeriodOutsideItsRangeIsTracedAndTheDefaultTaken) {
  // Each pair is the text in the file and the period the page must end up with. The first is too
  // large for 32 bits, 0 lies just below the range, and 60000 is its upper end and still accepted.
  const std::pair<const char*, int> periods[] = {
      {"99999999999", 100}, {"0", 100}, {"60000", 60000}};
  for (const auto& [text, taken] : periods) {
    writeSettings(std::string("[SETTING]\nDelay_CheckISPProcessStatus=") + text + "\n");
    start();
    EXPECT_EQ(dialog().page().target().pollPeriodMs, taken) << text;
    // The trace names the value after it was cut to 32 bits, so the text goes through stoll first:
    // 99999999999 is reported as 1215752191 ms, and 0 as 0 ms.
    const std::string said = "[SETTING] Delay_CheckISPProcessStatus in " + settingsFile() +
                             " reads as " + std::to_string(static_cast<int32_t>(std::stoll(text))) +
                             " ms, outside 1 to 60000";
    const std::vector<std::string> lines = traceTexts();
    const bool traced = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(said);
    });
    // A period of 100 doubles as the sign that the default was taken. This holds while no accepted
    // value in the table is itself 100; a row {"100", 100} would wrongly expect a trace line.
    EXPECT_EQ(traced, taken == 100) << text;
    session().exit();
    // Emptied between passes, so that each search sees the lines of its own start and not those of
    // an earlier period.
    diag::processTrace().clear();
  }
}

// A key with an empty value is not the same as no key: the label is set to an empty string here,
// while without settings imageName stays nullopt and the label keeps its text.
TEST_F(MainDialogStartUp, AnEmptyFileNameLeavesTheLabelEmptyAndThePageAtTheProgramFolder) {
  writeSettings("[SETTING]\nFileName=\nChipName=SN8F2251\nProjectName=Line 7\n");
  start();
  EXPECT_EQ(view_.state().imageName, "");
  EXPECT_EQ(dialog().page().imagePath(), app::programFolder());
  EXPECT_EQ(dialog().page().chipName(), "SN8F2251");
  EXPECT_EQ(view_.state().title, "KorvelDIRuriveTool - V 1.0.0.2 - Line 7, Build Nov 14 2017");
}

TEST_F(MainDialogStartUp, TheShopFloorFlagSetsTheCheckBoxBarcodeAndHint) {
  // The length 9 differs from the default 12, so the check further down shows that the value came
  // from this file.
  writeSettings(
      "[SETTING]\nBardcodeLength=9\n[ShopFloorControl]\nEnableSFC=1\n"
      "[USB]\nVID=0x0C45\nPID=0x7300\n");
  plugUsbDevice("1-1", 0x0C45, 0x7300);  // present, though bUSB is off: no indicator
  start();
  unplugUsbDevice("1-1");
  EXPECT_EQ(view_.state().shopFloorMode, true);
  EXPECT_EQ(dialog().barcodeLength(), 9);
  EXPECT_EQ(view_.state().prompt, "Input Barcode to Start");
  EXPECT_EQ(view_.state().usbIndicator, UsbIndicator::Hidden);
}

// One case of the start-up check: whether the keyboard is plugged in beforehand, and the indicator
// and prompt expected for it. `name` becomes the last part of the test's name.
struct PresenceCase {
  const char* name;
  bool plugged;
  UsbIndicator indicator;
  const char* hint;
};

class UsbIndicatorAtStartUp : public DesktopLogic,
                              public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(UsbIndicatorAtStartUp, ShowsWhetherTheKeyboardIsAttached) {
  // bUSB=1 turns the indicator on; without it the indicator stays Hidden even with the keyboard
  // attached, as the shop-floor test above shows.
  writeSettings("[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\nPID=0x7300\n");
  if (GetParam().plugged) plugUsbDevice("1-4", 0x0C45, 0x7300);
  start();
  // The checks come after the unplugging, yet the first case still expects Present: the view keeps
  // what start-up found. The call is also made in the Absent case, where nothing was plugged in.
  unplugUsbDevice("1-4");
  EXPECT_EQ(view_.state().usbIndicator, GetParam().indicator);
  EXPECT_EQ(view_.state().prompt, GetParam().hint);
  // The identifier is written in the file as hexadecimal text, and the page holds it as a number.
  EXPECT_EQ(dialog().page().vendorId(), 0x0C45);
}

// The lambda names the cases, so a failure reads .../Present or .../Absent instead of /0 or /1.
// GoogleTest needs these names to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Presence, UsbIndicatorAtStartUp,
                         ::testing::Values(PresenceCase{"Present", true, UsbIndicator::Present,
                                                        "Press \"Space\" to Start"},
                                           PresenceCase{"Absent", false, UsbIndicator::Waiting,
                                                        "to Plug in Device..."}),
                         [](const auto& info) { return std::string(info.param.name); });

using SelectCommand = DesktopLogic;

// A file outside the program folder is stored with its full path: after a
// restart the chosen file is flashed, not one of the same name beside the
// program.
TEST_F(SelectCommand, KeepsTheChosenFileAcrossARestart) {
  // The file has to exist for Select to store its choice; without one the choice holds for this
  // run only, as a later test shows.
  writeSettings("[SETTING]\nFileName=old.sn8\n");
  start();
  test_support::TemporaryFolder elsewhere;
  const std::string chosen = elsewhere.file("fw.hex");
  test_support::writeBytes(chosen, ":00000001FF\n");
  // A file of the same name in the program folder makes the restart check meaningful: had only
  // "fw.hex" been stored, the restarted program could have resolved it to this one.
  test_support::writeBytes(folder_.file("fw.hex"), ":00000001FF\n");
  view_.answerFileChooser(chosen);
  session().select();

  const auto request = view_.lastOpenFileRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->title, "Select File Dialog");
  EXPECT_EQ(request->initialFolder, app::programFolder());
  EXPECT_EQ(request->defaultSuffix, "hex");
  // Labels and patterns alternate between the bars, and the double bar closes the list.
  EXPECT_EQ(request->filter, "hex file (*.hex)|*.hex|sn8 file (*.sn8)|*.sn8|All (*.*)|*.*||");
  EXPECT_EQ(view_.state().imageName, chosen);
  EXPECT_EQ(dialog().page().imagePath(), chosen);
  EXPECT_EQ(view_.state().prompt, "Press \"Space\" to Start");
  EXPECT_EQ(platform::GetPrivateProfileStringW("SETTING", "FileName", "", settingsFile()), chosen);

  // The second session has a view of its own, so the path it shows comes from what was stored and
  // not from the first session's state.
  RestartedDesktop restarted;
  EXPECT_EQ(restarted.session->mainWindow().page().imagePath(), chosen);
  EXPECT_EQ(restarted.views.view.state().imageName, chosen);
}

TEST_F(SelectCommand, AFileInsideTheProgramFolderIsStoredRelativeToIt) {
  writeSettings("[SETTING]\nFileName=old.sn8\n");
  start();
  // Only the folder is made. The file fw.sn8 does not exist, so neither the label nor the stored
  // name depends on its being there.
  std::filesystem::create_directories(folder_.file("images"));
  view_.answerFileChooser(folder_.file("images/fw.sn8"));
  session().select();
  EXPECT_EQ(view_.state().imageName, "images/fw.sn8");
  EXPECT_EQ(platform::GetPrivateProfileStringW("SETTING", "FileName", "", settingsFile()),
            "images/fw.sn8");
}

TEST_F(SelectCommand, WithoutASettingsFileChangesOnlyThisRunAndCancelKeepsTheImage) {
  start();
  // nullopt plays the operator's Cancel: the image name stays unset, as it was after start-up.
  view_.answerFileChooser(std::nullopt);
  session().select();
  EXPECT_FALSE(view_.state().imageName);
  view_.answerFileChooser(folder_.file("a.sn8"));
  session().select();
  EXPECT_EQ(dialog().page().imagePath(), folder_.file("a.sn8"));
  // Select does not create a settings file, although the chosen image is in use.
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

using ShopFloorCheckBox = DesktopLogic;

// Unlike Select, the check box stores its value even when there was no settings file before: the
// flag is read back from the file as "1" and then "0".
TEST_F(ShopFloorCheckBox, StoresTheFlagAndSwitchesBarcodeAndHint) {
  start();
  session().enableShopFloorControl(true);
  EXPECT_EQ(platform::GetPrivateProfileStringW("ShopFloorControl", "EnableSFC", "", settingsFile()),
            "1");
  EXPECT_EQ(view_.state().shopFloorMode, true);
  EXPECT_EQ(view_.state().prompt, "Input Barcode to Start");
  EXPECT_TRUE(dialog().shopFloorControl());
  session().enableShopFloorControl(false);
  EXPECT_EQ(platform::GetPrivateProfileStringW("ShopFloorControl", "EnableSFC", "", settingsFile()),
            "0");
  EXPECT_EQ(view_.state().shopFloorMode, false);
  // Switching off gives the "Space" hint, not the "to Plug in Device..." that start-up shows
  // without settings.
  EXPECT_EQ(view_.state().prompt, "Press \"Space\" to Start");
}

// A settings file an engineer locked (read-only, which holds for the
// superuser too) keeps its bytes: the operator's click and chosen image hold
// for this run only, and the window says they were not saved, naming the file.
TEST_F(ShopFloorCheckBox, ALockedSettingsFileIsLeftAsItIsAndTheWindowSaysSo) {
  const std::string locked = "[SETTING]\nFileName=old.sn8\n[ShopFloorControl]\nEnableSFC=1\n";
  writeSettings(locked);
  // The file is locked after it is written and before the session starts, so both later attempts
  // to store a value meet the read-only mode.
  ASSERT_EQ(::chmod(settingsFile().c_str(), 0444), 0);
  start();
  session().enableShopFloorControl(false);
  view_.answerFileChooser(folder_.file("new.sn8"));
  session().select();

  EXPECT_EQ(test_support::readBytes(settingsFile()), locked);
  // Each refused store brings one box, in the order of the operator's actions: the check box
  // first, then Select.
  const std::vector<app::MessageBoxRequest> messages = view_.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].caption, "SFC");
  EXPECT_NE(messages[0].text.find("EnableSFC is off for this run only"), std::string::npos);
  EXPECT_EQ(messages[1].caption, "Select File Dialog");
  EXPECT_NE(messages[1].text.find(folder_.file("new.sn8") + " is used for this run only"),
            std::string::npos);
  for (const app::MessageBoxRequest& message : messages) {
    EXPECT_EQ(message.icon, app::MessageIcon::Warning);
    EXPECT_TRUE(message.text.starts_with("The setting was not saved in " + settingsFile()))
        << message.text;
    EXPECT_NE(message.text.find("read-only (mode 0444)"), std::string::npos) << message.text;
  }
  // The run follows the operator and not the file: shop-floor control is off although the file
  // still says EnableSFC=1, and the new image replaces old.sn8.
  EXPECT_FALSE(dialog().shopFloorControl());
  EXPECT_EQ(view_.state().shopFloorMode, false);
  EXPECT_EQ(dialog().page().imagePath(), folder_.file("new.sn8"));
}

// true: UM_FW_UPDATE_FINISHED, false: UM_FW_UPDATE_FAILED.
class CompletionMessage : public DesktopLogic, public ::testing::WithParamInterface<bool> {};

// The buttons start with other labels and disabled, so the checks prove that the completion
// message itself changed them. The handlers are called directly, without a run.
TEST_P(CompletionMessage, SetsTheVerdictSignalsTheRunAndRelabelsBothButtons) {
  start();
  view_.showWizardButtons("Yes", "No");
  dialog().enableWizardButtons(false);
  const bool finished = GetParam();
  finished ? dialog().UmFwUpdateFinished() : dialog().UmFwUpdateFailed();
  EXPECT_EQ(dialog().updateVerdict(), finished ? 1 : 0);
  // The event is signalled for a failure as well as for a success, so a wait on it ends either
  // way; the outcome is told by updateVerdict(), 1 or 0.
  EXPECT_TRUE(dialog().m_hEventTestCompleteDIRurive.signalled());
  EXPECT_EQ(view_.state().nextLabel, "Finish");
  EXPECT_EQ(view_.state().exitLabel, "Exit");
  EXPECT_EQ(view_.state().wizardButtonsEnabled, true);
  EXPECT_TRUE(dialog().wizardButtonsEnabled());
}

INSTANTIATE_TEST_SUITE_P(BothOutcomes, CompletionMessage, ::testing::Bool());

using WholeUpdate = DesktopLogic;

TEST_F(WholeUpdate, FlashRunsAnUpdateExitIsIgnoredWhileBusyAndEndsWithZero) {
  writeSettings(stationSettings("SN8F2251"));
  start();
  session().flash();
  EXPECT_FALSE(station().runActive()) << "the run starts on the window thread's next turn";
  // Runs the posted start. The update then proceeds on another thread, so the loop below waits in
  // real time until the page is armed; otherwise exit() could come before there is a run to
  // protect.
  deliver();
  while (!pageView_.armed()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(dialog().page().busy());
  session().exit();  // the update runs: the window stays
  EXPECT_FALSE(view_.endedWith());

  runWindowThreadUntilIdle();
  EXPECT_EQ(pageView_.statusText(), "Download Passed!");
  // progress() keeps the values shown so far, and the last must be 100.
  EXPECT_EQ(pageView_.progress().back(), 100);
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
  session().exit();
  EXPECT_EQ(view_.endedWith(), 0);
}

TEST_F(WholeUpdate, SimulationWithoutSettingsFlashesADemoImageOfTheDefaultChip) {
  std::string error;
  // The settings file does not exist, so readSettings() hands the simulation its defaults, and the
  // chip is the default SN8F2251.
  auto simulation =
      app::startDesktopSimulation({true, true, {}}, app::readSettings(settingsFile()), error);
  ASSERT_TRUE(simulation) << error;
  start(simulation->setup);
  EXPECT_EQ(view_.state().imageName, "SN8F2251-seed1.sn8");
  EXPECT_EQ(pageView_.statusText(),
            "Simulation: 1 simulated SN8F2251 keyboard, no hardware is used");
  EXPECT_TRUE(pageView_.pageShown());
  EXPECT_EQ(view_.state().title,
            "KorvelDIRuriveTool - V 1.0.0.2 - KorvelDIRuriveTool, Build Nov 14 2017");

  session().flash();
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
  EXPECT_EQ(dialog().page().resultCode(), 0);
}

// The simulation's cable behaves as a keyboard's: pulled, the run fails;
// plugged in again, the next run passes. (A pull in the middle of a transfer
// is the simulation's own test: on the virtual clock a run here ends before
// the test could pull.)
TEST_F(WholeUpdate, ASimulatedPlugOutFailsTheRunAndAPlugInBringsTheKeyboardBack) {
  std::string error;
  auto simulation =
      app::startDesktopSimulation({true, true, {}}, app::readSettings(settingsFile()), error);
  ASSERT_TRUE(simulation) << error;
  start(simulation->setup);
  session().flash();
  // flash() has only posted the run, so the cable is already out when runWindowThreadUntilIdle()
  // starts it.
  session().simulatePlug(false);  // before the window thread starts the run
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Failed, "FAIL"}));

  session().simulatePlug(true);
  // Lets anything the plug-in posted run before flash() queues the next update.
  deliver();
  session().flash();
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
}

}  // namespace
}  // namespace dialogtest
