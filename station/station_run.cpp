#include <string>

#include "app/dialog/dialog_ids.h"
#include "diag/trace.h"
#include "station/station.h"

namespace station {
namespace {

namespace colour = app::colour;
namespace control = app::control;

// Defect rows of the shop-floor report: 0 for a pass, 30 for a failed update.
constexpr int kPassDefectRow = 0;
constexpr int kFailDefectRow = 30;

}  // namespace

void Station::Thread_Test() {
  flags_.bTestRunning = true;
  flags_.bTestUSBDone = false;
  diag::ClearTrace();
  diag::PrintDebugMessage(0, "============ Test Start ============");
  flags_.bPlugOutInTest = false;
  view_.setStatusText(control::kResultBanner, "...");
  view_.setStatusBackground(control::kResultBanner, colour::kLightGrey);
  view_.setStatusFontHeight(control::kResultBanner, 24);
  view_.setStatusText(control::kHint, "Wait for Result...");
  dialog_.clearUpdateVerdict();
  diag::PrintDebugMessage(0, "Thread_Test() : call Equipment_Open(FALSE)");
  diag::PrintDebugMessage(0, "Equipment_Open() : start");
  diag::PrintDebugMessage(0, "Equipment_Open() bAppStartup=%d", 0);
  diag::PrintDebugMessage(0, "Equipment_Open() : end");

  bool passed = true;
  const app::Settings& settings = dialog_.settings();
  if (settings.testItem.fwUpdate != 0) {
    diag::PrintDebugMessage(0, "Thread_Test() : call Test_FW_Update()");
    passed = Test_FW_Update();
  }
  if (passed && settings.equipment.usb != 0) diag::PrintDebugMessage(0, "Thread_Test() : call Test_USB()");
  showVerdict(passed);
  view_.setStatusText(control::kHint, "FW Update Finish");
  diag::PrintDebugMessage(0, "============  Test End  ============");
  flags_.bTestRunning = false;
}

void Station::showVerdict(bool passed) {
  diag::PrintDebugMessage(0, passed ? "qib++: CTavrelDlg::Thread_Test(): [PASS]"
                                    : "qib++: CTavrelDlg::Thread_Test(): [FAIL]");
  view_.showControl(control::kResultBanner, true);
  view_.setStatusBackground(control::kResultBanner, passed ? colour::kGreen : colour::kRed);
  view_.setStatusTextColour(control::kResultBanner, colour::kWhite);
  view_.setStatusFontHeight(control::kResultBanner, 80);
  view_.setStatusText(control::kResultBanner, passed ? "PASS" : "FAIL");
  if (resultReport_) resultReport_(passed ? "PASS" : "FAIL", passed ? kPassDefectRow : kFailDefectRow);
}

bool Station::Test_FW_Update() {
  flags_.bTestDIRuriveBusy = true;
  const int box = itemBox();
  view_.setStatusTextColour(box, colour::kBlue);
  view_.setStatusBackground(box, colour::kYellow);
  diag::PrintDebugMessage(0, "============= Test_FW_Update");
  app::UpdatePage& page = dialog_.page();
  page.show(true);
  page.setStatusText("Downloading...");
  page.OnUpdateFW();
  view_.enableControl(control::kNext, false);
  view_.enableControl(control::kExit, false);
  dialog_.m_hEventTestCompleteDIRurive.wait(kUpdateVerdictWaitMs);
  page.show(false);
  const bool passed = dialog_.updateVerdict() == 1;
  view_.setStatusBackground(box, passed ? colour::kGreen : colour::kRed);
  view_.setStatusText(box, passed ? "PASS" : "FAIL");
  view_.setStatusTextColour(box, colour::kWhite);
  ++flags_.itemIndex;
  flags_.bTestDIRuriveBusy = false;
  view_.enableControl(control::kNext, true);
  view_.enableControl(control::kExit, true);
  return passed;
}

}  // namespace station
