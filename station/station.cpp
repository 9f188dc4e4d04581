#include "station/station.h"

#include "app/dialog/dialog_ids.h"
#include "app/program_folder.h"
#include "diag/trace.h"

namespace station {
namespace {

namespace colour = app::colour;
namespace control = app::control;

// Defect rows of the shop-floor report: 0 for a pass, 30 for a failed update.
constexpr int kPassDefectRow = 0;
constexpr int kFailDefectRow = 30;

}  // namespace

Station::Station(app::MainDialog& dialog, app::DialogView& view)
    : dialog_(dialog), view_(view), deviceWatch_(view, app::settingsPath()) {}

Station::~Station() { joinRun(); }

void Station::joinRun() {
  if (runThread_.joinable()) runThread_.join();
}

void Station::layoutAtStartup(const app::Settings& settings) {
  int nextFrame = 0;
  if (settings.testItem.fwUpdate != 0) view_.setControlText(app::kItemFrames[nextFrame++], "FW Update");
  if (settings.testItem.fwVersion != 0) view_.setControlText(app::kItemFrames[nextFrame], "FW Version");
  for (const int frame : app::kItemFrames) view_.showControl(frame, false);
  for (const int box : app::kItemBoxes) view_.showControl(box, false);
  const bool usbEquipment = settings.equipment.usb != 0;
  if (usbEquipment) view_.setStatusText(control::kUsbIndicator, "USB Device");
  view_.showControl(control::kUsbIndicator, usbEquipment);
  view_.setStatusFontHeight(control::kUsbIndicator, 14);
  view_.setStatusFontHeight(control::kResultBanner, 36);
  view_.enableControl(control::kSpace, false);
  view_.enableControl(control::kCheck, false);
}

void Station::resetDisplay() {
  for (const int box : app::kItemBoxes) {
    view_.setStatusBackground(box, colour::kBlack);
    view_.setStatusText(box, "");
  }
  flags_.itemIndex = 0;
  dialog_.m_hEventTestCompleteDIRurive.reset();
  dialog_.m_hEventTestCompleteUSB.reset();
}

void Station::OnRegisterDeviceNotification() {
  deviceWatch_.OnRegisterDeviceNotification(
      [this](const platform::UsbDeviceNotice& notice) { OnDeviceChange(notice); });
}

bool Station::IsDevicePresent(uint16_t vendorId, uint16_t productId) {
  return deviceWatch_.IsDevicePresent(vendorId, productId);
}

void Station::OnDeviceChange(const platform::UsbDeviceNotice& notice) {
  deviceWatch_.OnDeviceChange(notice, dialog_.settings().equipment.usb != 0, dialog_.shopFloorControl());
}

void Station::UmCall_Thread_Test() {
  if (runActive_) return;
  // A run that gave up waiting leaves the engine still programming; a second
  // run must not start on it.
  if (dialog_.page().busy()) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::UmCall_Thread_Test(): [ update still running: start refused ]");
    view_.showMessage({"Flash", "The previous update is still running. Wait for it to end, then start again.",
                       app::MessageIcon::Warning, app::MessageButtons::Ok});
    return;
  }
  diag::PrintDebugMessage(0, "qib++============ CTavrelDlg::UmCall_Thread_Test() ============");
  resetDisplay();
  joinRun();  // the previous run has ended; only its thread object is left
  runActive_ = true;
  runThread_ = std::thread([this] {
    Thread_Test();
    runActive_ = false;
  });
}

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
  const int box = app::kItemBoxes[flags_.itemIndex % 3];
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
