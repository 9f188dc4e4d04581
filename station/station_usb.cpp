// The USB item and the device-manager message: plug-in and plug-out of the
// configured keyboard as the station sees them.
#include <string>

#include "app/dialog/dialog_ids.h"
#include "devio/usb_watch_parameters.h"
#include "diag/trace.h"
#include "station/station.h"

namespace station {
namespace {

namespace colour = app::colour;
namespace control = app::control;

void traceFramed(const char* line) {
  const std::string separator(97, ' ');
  diag::PrintDebugMessage(0, "%s", separator.c_str());
  diag::PrintDebugMessage(0, "%s", line);
  diag::PrintDebugMessage(0, "%s", separator.c_str());
}

}  // namespace

void Station::Test_USB() {
  flags_.bTestUSBBusy = true;
  const int box = itemBox();
  view_.setStatusTextColour(box, colour::kBlue);
  view_.setStatusBackground(box, colour::kYellow);
  diag::PrintDebugMessage(0, "============= Test_USB");
  if (!runActive_) {
    flags_.bTestUSBBusy = false;
    return;
  }
  // The wait must not hold the window thread: the run's display changes and
  // the update page's completion messages need it meanwhile.
  if (usbWait_.joinable()) usbWait_.join();
  usbWaiting_ = true;
  usbWait_ = std::thread([this, box] {
    dialog_.m_hEventTestCompleteUSB.wait(kUsbPlugInWaitMs);
    if (!closing_) view_.postToWindowThread([this, box] {
      view_.setStatusText(box, "No Device");
      finishTest_USB();
    });
    usbWaiting_ = false;
  });
}

void Station::finishTest_USB() {
  diag::PrintDebugMessage(0, "============= Test_USB: [ gParam.xUSB.m_lpDeviceInfo == NULL ]");
  flags_.bTestUSBBusy = false;
}

int Station::UmDeviceManager(uint32_t code, uint32_t event) {
  if (code != kDeviceManagerCode) return 0;
  const bool usbEquipment = dialog_.settings().equipment.usb != 0;
  switch (event) {
    case kPlugOut:
      traceFramed("qib++: CTavrelDlg::UmDeviceManager(): [USB: Plug-out]");
      if (usbEquipment) view_.setStatusBackground(control::kUsbIndicator, colour::kRed);
      view_.enableControl(control::kSpace, false);
      view_.enableControl(control::kCheck, false);
      flags_.bTestUSBDone = false;
      if (flags_.bTestRunning) {
        flags_.bPlugOutInTest = true;
        view_.postKeyPress(app::key::VK_ESCAPE);
      }
      break;
    case kPlugIn:
      traceFramed("qib++: CTavrelDlg::UmDeviceManager(): [USB: Plug-in]");
      if (usbEquipment) view_.setStatusBackground(control::kUsbIndicator, colour::kGreen);
      if (devio::gParam.bPlugInThenResetUI == 0) break;
      if (!flags_.bTestRunning) {
        if (!flags_.bTestDIRuriveBusy && !flags_.bTestUSBBusy && !flags_.bTestUSBDone)
          resetForNextUnit();
        break;
      }
      if (flags_.bTestUSBBusy) {
        diag::PrintDebugMessage(0, "Special case: [ SetEvent():  m_hEventTestCompleteUSB]");
        dialog_.m_hEventTestCompleteUSB.set();
        flags_.bTestUSBDone = true;
      }
      break;
    case kDeviceManager886:
      traceFramed("qib++: CTavrelDlg::UmDeviceManager(): [USB: 886]");
      break;
    default:
      break;
  }
  return 0;
}

// A new keyboard on an idle station: the display is made ready for it.
void Station::resetForNextUnit() {
  traceFramed("[ Reset UI ]");
  resetDisplay();
  const bool shopFloor = dialog_.shopFloorControl();
  view_.showControl(control::kResultBanner, true);
  view_.setStatusBackground(control::kResultBanner, colour::kYellow);
  view_.setStatusTextColour(control::kResultBanner, colour::kBlack);
  view_.setStatusFontHeight(control::kResultBanner, 36);
  view_.setStatusText(control::kResultBanner,
                      shopFloor ? "Scan Barcode to Start" : "Press \"Space\" to Start");
  // The last unit's failure reason goes; why no run can start stays.
  if (startRefusal_.empty()) status_.clear();
  if (shopFloor) {
    // A barcode cleared for the last keyboard must not start a run on this one.
    clearedBarcode_.reset();
    view_.enableControl(control::kBarcode, true);
    if (scan_) showScan();
  } else {
    view_.enableControl(control::kSpace, true);
    view_.enableControl(control::kCheck, true);
  }
}

}  // namespace station
