// KorvelDIRuriveTool.exe under Wine, as a Windows operator meets it: the
// title, Space flashing a simulated keyboard to PASS and exit status 0 on
// close, the end user's wizard walked with Enter up to Finish, F8 showing
// the trace window with its rows, and a scanned barcode cleared by a
// loopback shop-floor service starting the run. The session behind the
// window has its own tests; these check the window speaks to it.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>

#include "app/dialog_templates/control_ids.h"
#include "app/main_dialog/window_title.h"
#include "diag/product_version.h"
#include "loopback_shop_floor.h"
#include "station_process.h"
#include "temporary_folder.h"

namespace {

namespace control = app::control;
using win32test::StationProcess;

// A station flashing the simulated keyboard's chip, with more lines for
// [SETTING] and more sections.
std::string stationSettings(const std::string& settingLines = "",
                            const std::string& sections = "") {
  return "[SETTING]\nChipName=SN8F2251\n" + settingLines +
         "[TestItem]\nFW_Update=1\n[Equipment]\nbUSB=1\n" + sections;
}

class StationWindow : public ::testing::Test {
 protected:
  // The program on the simulated keyboard and the virtual clock, with these settings.
  StationProcess start(const std::string& settings) {
    return win32test::startSimulatedStation(folder_, settings);
  }

  static bool verdictShown(const StationProcess& station) {
    const std::string banner = station.controlText(control::kResultBanner);
    return banner == "PASS" || banner == "FAIL";
  }

  test_support::TemporaryFolder folder_;
};

TEST_F(StationWindow, SpaceFlashesTheSimulatedKeyboardAndCloseEndsWithZero) {
  StationProcess station = start(stationSettings());
  EXPECT_EQ(
      station.title(station.window()),
      app::formatWindowTitle("KorvelDIRuriveTool", diag::productVersion(), "KorvelDIRuriveTool"));
  EXPECT_TRUE(station.controlShown(control::kFlash));
  EXPECT_EQ(station.controlText(control::kUsbIndicator), "USB Device");

  station.press(VK_SPACE);
  ASSERT_TRUE(StationProcess::waitUntil([&] { return verdictShown(station); }));
  EXPECT_EQ(station.controlText(control::kResultBanner), "PASS");

  PostMessageW(station.window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(station.waitForExit(), 0u);
}

TEST_F(StationWindow, EnterWalksTheWizardToFinishWhichEndsWithZero) {
  StationProcess station = start(stationSettings("Wizard=1\n"));
  EXPECT_FALSE(station.controlShown(control::kFlash)) << "the end user sees the wizard only";
  EXPECT_EQ(station.controlText(control::kNext), "Next");
  station.press(VK_RETURN);  // the power warning
  station.press(VK_RETURN);  // the last question
  ASSERT_TRUE(
      StationProcess::waitUntil([&] { return station.controlText(control::kNext) == "Yes"; }));
  station.press(VK_RETURN);  // "Yes": the update
  ASSERT_TRUE(StationProcess::waitUntil(
      [&] { return station.controlText(control::kNext) == "Finish" && verdictShown(station); }));
  EXPECT_EQ(station.controlText(control::kResultBanner), "PASS");
  EXPECT_TRUE(station.controlShown(control::kResultBanner));
  station.press(VK_RETURN);
  EXPECT_EQ(station.waitForExit(), 0u);
}

TEST_F(StationWindow, F8ShowsTheTraceWindowWithTheRunsRows) {
  StationProcess station = start(stationSettings());
  EXPECT_EQ(station.windowTitled("Debug Window"), nullptr) << "hidden at start-up";
  station.press(VK_F8);
  HWND trace = nullptr;
  ASSERT_TRUE(StationProcess::waitUntil(
      [&] { return (trace = station.windowTitled("Debug Window")) != nullptr; }));
  const HWND list = GetDlgItem(trace, IDC_TRACE_LIST);
  EXPECT_TRUE(StationProcess::waitUntil([&] {
    return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0;
  })) << "the start-up's trace lines";
  // Keys pressed in the trace window are the station's too.
  station.press(VK_F8, trace);
  EXPECT_TRUE(StationProcess::waitUntil([&] { return !IsWindowVisible(trace); }));
}

TEST_F(StationWindow, AScannedBarcodeTheServiceClearsStartsTheRun) {
  win32test::LoopbackShopFloor service;
  StationProcess station = start(
      stationSettings("BardcodeLength=12\n",
                      "[ShopFloorControl]\nEnableSFC=1\nEnableCheckStation=1\nProductName=KB1\n"
                      "TableName=FW_RESULT\nServiceUrl=" +
                          service.url() + "\n"));
  EXPECT_TRUE(station.controlShown(control::kBarcode));
  station.type("000000000001");
  station.press(VK_RETURN);
  ASSERT_TRUE(StationProcess::waitUntil([&] { return verdictShown(station); }));
  EXPECT_EQ(station.controlText(control::kResultBanner), "PASS");
  EXPECT_EQ(station.controlText(control::kClearedBarcode), "Cleared: 000000000001");
  EXPECT_TRUE(StationProcess::waitUntil([&] { return service.received("/insert-row"); }))
      << "the result row reaches the service";
  EXPECT_TRUE(service.received("/check-station"));
}

}  // namespace
