// The USB item and the device-manager message: plug-in and plug-out of the
// configured keyboard as the station sees them.
#include <string>

#include "diag/trace.h"
#include "station/key_filter.h"
#include "station/station.h"

namespace station {
namespace {

void traceFramed(const char* line) {
  const std::string separator(97, ' ');
  diag::PrintDebugMessage(0, "%s", separator.c_str());
  diag::PrintDebugMessage(0, "%s", line);
  diag::PrintDebugMessage(0, "%s", separator.c_str());
}

}  // namespace

void Station::OnDeviceChange(const platform::UsbDeviceNotice& notice) {
  // Each gang slot watches its own port; there is no one keyboard to show.
  if (binding_) {
    noticeToSlot(notice);
    return;
  }
  const bool target = deviceWatch_.OnDeviceChange(notice, dialog_.settings().equipment.usb != 0,
                                                  dialog_.shopFloorControl());
  if (!target) return;
  keyboardPresent_ = notice.event == platform::UsbDeviceEvent::Arrival;
  showReadyPrompt();
  // The station learns of the configured keyboard's plug-in and plug-out as
  // a posted UM_DEVICE_MANAGER, as from a USB watcher.
  const uint32_t event = notice.event == platform::UsbDeviceEvent::Arrival ? kPlugIn : kPlugOut;
  post([this, event] { UmDeviceManager(kDeviceManagerCode, event); });
}

void Station::Test_USB() {
  flags_.bTestUSBBusy = true;
  const int item = itemIndex();
  view_.showTestItem(item, app::ItemState::Running);
  diag::PrintDebugMessage(0, "============= Test_USB");
  if (!runActive()) {
    flags_.bTestUSBBusy = false;
    return;
  }
  // The wait must not hold the window thread: the run's display changes and
  // the update page's completion messages need it meanwhile.
  if (usbWait_.joinable()) usbWait_.join();
  usbWaiting_ = true;
  usbWait_ = std::thread([this, item] {
    dialog_.m_hEventTestCompleteUSB.wait(kUsbPlugInWaitMs);
    if (!closing_)
      post([this, item] {
        view_.showTestItem(item, app::ItemState::NoDevice);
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
      keyboardPresent_ = false;
      slots_.front()->removed(UnitDevice::Keyboard);
      if (usbEquipment) view_.showUsbIndicator(app::UsbIndicator::Absent);
      view_.enableStartButtons(false);
      flags_.bTestUSBDone = false;
      if (flags_.bTestRunning) {
        flags_.bPlugOutInTest = true;
        // As a posted Escape: it passes the key filter, which keeps the window open.
        post([this] { xPreTranslateMessage(key::VK_ESCAPE); });
      }
      break;
    case kPlugIn:
      traceFramed("qib++: CTavrelDlg::UmDeviceManager(): [USB: Plug-in]");
      keyboardPresent_ = true;
      if (usbEquipment) view_.showUsbIndicator(app::UsbIndicator::Present);
      slots_.front()->arrived();
      // Without the USB equipment the watch parameters are never loaded; the
      // old verdict must still not stand over a new keyboard.
      if (usbEquipment && dialog_.gParam.bPlugInThenResetUI == 0) break;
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
  verdictShown_ = false;
  const bool shopFloor = dialog_.shopFloorControl();
  view_.showBanner(app::BannerState::Ready, readyPrompt());
  // The last unit's failure reason goes; why no run can start stays.
  if (startRefusal_.empty()) status_.clear();
  if (shopFloor) {
    if (scan_) showScan();
  } else {
    view_.enableStartButtons(true);
  }
}

}  // namespace station
