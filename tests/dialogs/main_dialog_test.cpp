// The main window's logic: start-up, title, Select, the SFC check box, Exit
// and the completion messages, read off the recording view.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/dialog/dialog_ids.h"
#include "app/main_dialog/desktop_simulation.h"
#include "app/program_folder.h"
#include "diag/trace.h"
#include "platform/profile/profile.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/dialogs/trace_lines.h"

namespace dialogtest {
namespace {

namespace control = app::control;
namespace colour = app::colour;

using MainDialogStartUp = DesktopLogic;

TEST_F(MainDialogStartUp, WithoutSettingsUsesTheDefaultsAndEndsWithMinusOne) {
  ASSERT_TRUE(dialog_.OnInitDialog());

  EXPECT_EQ(view_.title(),
            "KorvelDIRuriveTool - V 1.0.0.2 - KorvelDIRuriveTool, Build Nov 14 2017");
  EXPECT_FALSE(view_.text(control::kFileName));  // keeps "FW File Name"
  EXPECT_EQ(view_.shown(control::kUsbIndicator), false);
  EXPECT_EQ(view_.status(control::kResultBanner).fontHeight, 36);
  EXPECT_EQ(view_.enabled(control::kSpace), false);
  EXPECT_EQ(view_.status(control::kHint).text, "to Plug in Device...");
  EXPECT_EQ(view_.status(control::kHint).background, colour::kYellow);
  EXPECT_EQ(view_.debugWindowsCreated(), 1);
  EXPECT_EQ(dialog_.barcodeLength(), 12);
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
  EXPECT_TRUE(
      tracedInOrder({"OnInitDialog() : call Equipment_Open(TRUE)", "Equipment_Open() : start",
                     "Equipment_Open() bAppStartup=1", "Equipment_Open() : end"}));

  dialog_.OnExit();
  EXPECT_EQ(view_.endedWith(), -1);
}

TEST_F(MainDialogStartUp, AnEmptyFileNameLeavesTheLabelEmptyAndThePageAtTheProgramFolder) {
  writeSettings("[SETTING]\nFileName=\nChipName=SN8F2251\nProjectName=Line 7\n");
  dialog_.OnInitDialog();
  EXPECT_EQ(view_.text(control::kFileName), "");
  EXPECT_EQ(dialog_.page().imagePath(), app::programFolder());
  EXPECT_EQ(dialog_.page().chipName(), "SN8F2251");
  EXPECT_EQ(view_.title(), "KorvelDIRuriveTool - V 1.0.0.2 - Line 7, Build Nov 14 2017");
}

TEST_F(MainDialogStartUp, TheShopFloorFlagSetsTheCheckBoxBarcodeAndHint) {
  writeSettings(
      "[SETTING]\nBardcodeLength=9\n[ShopFloorControl]\nEnableSFC=1\n"
      "[USB]\nVID=0x0C45\nPID=0x7300\n");
  plugUsbDevice("1-1", 0x0C45, 0x7300);  // present, though bUSB is off: no indicator
  dialog_.OnInitDialog();
  unplugUsbDevice("1-1");
  EXPECT_EQ(view_.checked(control::kEnableSfc), true);
  EXPECT_EQ(view_.enabled(control::kBarcode), true);
  EXPECT_EQ(dialog_.barcodeLength(), 9);
  EXPECT_EQ(view_.status(control::kHint).text, "Input Barcode to Start");
  EXPECT_EQ(view_.status(control::kUsbIndicator).background, app::Rgb{});
}

struct PresenceCase {
  const char* name;
  bool plugged;
  app::Rgb indicator;
  const char* hint;
};

class UsbIndicatorAtStartUp : public DesktopLogic,
                              public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(UsbIndicatorAtStartUp, ShowsWhetherTheKeyboardIsAttached) {
  writeSettings("[Equipment]\nbUSB=1\n[USB]\nVID=0x0C45\nPID=0x7300\n");
  if (GetParam().plugged) plugUsbDevice("1-4", 0x0C45, 0x7300);
  dialog_.OnInitDialog();
  unplugUsbDevice("1-4");
  EXPECT_EQ(view_.shown(control::kUsbIndicator), true);
  EXPECT_EQ(view_.status(control::kUsbIndicator).text, "USB Device");
  EXPECT_EQ(view_.status(control::kUsbIndicator).fontHeight, 14);
  EXPECT_EQ(view_.status(control::kUsbIndicator).background, GetParam().indicator);
  EXPECT_EQ(view_.status(control::kHint).text, GetParam().hint);
  EXPECT_EQ(dialog_.page().vendorId(), 0x0C45);
}

INSTANTIATE_TEST_SUITE_P(
    Presence, UsbIndicatorAtStartUp,
    ::testing::Values(PresenceCase{"Present", true, colour::kGreen, "Press \"Space\" to Start"},
                      PresenceCase{"Absent", false, colour::kYellow, "to Plug in Device..."}),
    [](const auto& info) { return std::string(info.param.name); });

using SelectCommand = DesktopLogic;

// A file outside the program folder is stored with its full path: after a
// restart the chosen file is flashed, not one of the same name beside the
// program.
TEST_F(SelectCommand, KeepsTheChosenFileAcrossARestart) {
  writeSettings("[SETTING]\nFileName=old.sn8\n");
  dialog_.OnInitDialog();
  test_support::TemporaryFolder elsewhere;
  const std::string chosen = elsewhere.file("fw.hex");
  test_support::writeBytes(chosen, ":00000001FF\n");
  test_support::writeBytes(folder_.file("fw.hex"), ":00000001FF\n");
  view_.answerFileChooser(chosen);
  dialog_.OnSelect();

  const auto request = view_.lastOpenFileRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->title, "Select File Dialog");
  EXPECT_EQ(request->initialFolder, app::programFolder());
  EXPECT_EQ(request->defaultSuffix, "hex");
  EXPECT_EQ(request->filter, "hex file (*.hex)|*.hex|All (*.*)|*.*||");
  EXPECT_EQ(view_.text(control::kFileName), chosen);
  EXPECT_EQ(dialog_.page().imagePath(), chosen);
  EXPECT_EQ(view_.status(control::kHint).text, "Press \"Space\" to Start");
  EXPECT_EQ(platform::GetPrivateProfileStringW("SETTING", "FileName", "", settingsFile()), chosen);

  RestartedDesktop restarted;
  EXPECT_EQ(restarted.dialog.page().imagePath(), chosen);
  EXPECT_EQ(restarted.view.text(control::kFileName), chosen);
}

TEST_F(SelectCommand, AFileInsideTheProgramFolderIsStoredRelativeToIt) {
  writeSettings("[SETTING]\nFileName=old.sn8\n");
  dialog_.OnInitDialog();
  std::filesystem::create_directories(folder_.file("images"));
  view_.answerFileChooser(folder_.file("images/fw.sn8"));
  dialog_.OnSelect();
  EXPECT_EQ(view_.text(control::kFileName), "images/fw.sn8");
  EXPECT_EQ(platform::GetPrivateProfileStringW("SETTING", "FileName", "", settingsFile()),
            "images/fw.sn8");
}

TEST_F(SelectCommand, WithoutASettingsFileChangesOnlyThisRunAndCancelKeepsTheImage) {
  dialog_.OnInitDialog();
  view_.answerFileChooser(std::nullopt);
  dialog_.OnSelect();
  EXPECT_FALSE(view_.text(control::kFileName));
  view_.answerFileChooser(folder_.file("a.sn8"));
  dialog_.OnSelect();
  EXPECT_EQ(dialog_.page().imagePath(), folder_.file("a.sn8"));
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

using ShopFloorCheckBox = DesktopLogic;

TEST_F(ShopFloorCheckBox, StoresTheFlagAndSwitchesBarcodeAndHint) {
  dialog_.OnInitDialog();
  dialog_.OnEnableSfc(true);
  EXPECT_EQ(platform::GetPrivateProfileStringW("ShopFloorControl", "EnableSFC", "", settingsFile()),
            "1");
  EXPECT_EQ(view_.enabled(control::kBarcode), true);
  EXPECT_EQ(view_.status(control::kHint).text, "Input Barcode to Start");
  EXPECT_TRUE(dialog_.shopFloorControl());
  dialog_.OnEnableSfc(false);
  EXPECT_EQ(platform::GetPrivateProfileStringW("ShopFloorControl", "EnableSFC", "", settingsFile()),
            "0");
  EXPECT_EQ(view_.enabled(control::kBarcode), false);
  EXPECT_EQ(view_.status(control::kHint).text, "Press \"Space\" to Start");
}

class CompletionMessage : public DesktopLogic, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CompletionMessage, SetsTheVerdictSignalsTheRunAndRelabelsBothButtons) {
  dialog_.OnInitDialog();
  view_.setControlText(control::kNext, "Yes");
  view_.enableControl(control::kExit, false);
  dialog_.dispatch(GetParam());
  const bool finished = GetParam() == app::message::UM_FW_UPDATE_FINISHED;
  EXPECT_EQ(dialog_.updateVerdict(), finished ? 1 : 0);
  EXPECT_TRUE(dialog_.m_hEventTestCompleteDIRurive.signalled());
  EXPECT_EQ(view_.text(control::kNext), "Finish");
  EXPECT_EQ(view_.text(control::kExit), "Exit");
  EXPECT_EQ(view_.enabled(control::kNext), true);
  EXPECT_EQ(view_.enabled(control::kExit), true);
}

INSTANTIATE_TEST_SUITE_P(BothOutcomes, CompletionMessage,
                         ::testing::Values(app::message::UM_FW_UPDATE_FINISHED,
                                           app::message::UM_FW_UPDATE_FAILED));

using WholeUpdate = DesktopLogic;

TEST_F(WholeUpdate, FlashRunsAnUpdateExitIsIgnoredWhileBusyAndEndsWithZero) {
  writeSettings(stationSettings("SN8F2251"));
  dialog_.OnInitDialog();
  dialog_.OnFlash();
  EXPECT_EQ(view_.postedMessages(), std::vector<uint32_t>{app::message::UM_CALL_THREAD_TEST});

  const auto dispatch = [this](uint32_t message) { dialog_.dispatch(message); };
  view_.deliverPosted(dispatch);
  while (!pageView_.armed()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(dialog_.page().busy());
  dialog_.OnExit();  // the update runs: the window stays
  EXPECT_FALSE(view_.endedWith());

  runWindowThreadUntilIdle();
  EXPECT_EQ(pageView_.statusText(), "Download Passed!");
  EXPECT_EQ(pageView_.progress().back(), 100);
  EXPECT_EQ(view_.status(control::kResultBanner).text, "PASS");
  dialog_.OnExit();
  EXPECT_EQ(view_.endedWith(), 0);
}

TEST_F(WholeUpdate, SimulationWithoutSettingsFlashesADemoImageOfTheDefaultChip) {
  std::string error;
  auto simulation =
      app::startDesktopSimulation({true, true, {}}, app::readSettings(settingsFile()), error);
  ASSERT_TRUE(simulation) << error;
  dialog_.useSimulation(simulation->setup);
  dialog_.OnInitDialog();
  EXPECT_EQ(view_.text(control::kFileName), "SN8F2251-seed1.sn8");
  EXPECT_EQ(pageView_.statusText(),
            "Simulation: 1 simulated SN8F2251 keyboard, no hardware is used");
  EXPECT_TRUE(pageView_.pageShown());
  EXPECT_EQ(view_.title(),
            "KorvelDIRuriveTool - V 1.0.0.2 - KorvelDIRuriveTool, Build Nov 14 2017");

  dialog_.OnFlash();
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.status(control::kResultBanner).text, "PASS");
  EXPECT_EQ(dialog_.page().resultCode(), 0);
}

}  // namespace
}  // namespace dialogtest
