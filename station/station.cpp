#include "station/station.h"

#include <algorithm>

#include "app/dialog/dialog_ids.h"
#include "app/program_folder.h"
#include "diag/trace.h"

namespace station {
namespace {

namespace colour = app::colour;
namespace control = app::control;

}  // namespace

Station::Station(app::MainDialog& dialog, app::DialogView& view)
    : dialog_(dialog), view_(view), deviceWatch_(view, app::settingsPath()), sfcs_(view) {
  resultReport_ = [this](const std::string& result, int defectRow) { sfcs_.report(result, defectRow); };
}

Station::~Station() {
  closing_ = true;
  dialog_.m_hEventTestCompleteUSB.set();  // a waiting USB item ends now
  if (usbWait_.joinable()) usbWait_.join();
  joinRun();
}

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
  const bool target =
      deviceWatch_.OnDeviceChange(notice, dialog_.settings().equipment.usb != 0, dialog_.shopFloorControl());
  if (!target) return;
  // The station learns of the configured keyboard's plug-in and plug-out as
  // a posted UM_DEVICE_MANAGER, as from a USB watcher.
  const uint32_t event = notice.event == platform::UsbDeviceEvent::Arrival ? kPlugIn : kPlugOut;
  view_.postToWindowThread([this, event] { UmDeviceManager(kDeviceManagerCode, event); });
}

void Station::announceDeviceNotice(const platform::UsbDeviceNotice& notice) {
  view_.postToWindowThread([this, notice] { OnDeviceChange(notice); });
}

int Station::itemBox() const { return app::kItemBoxes[std::clamp(flags_.itemIndex.load(), 0, 2)]; }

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

}  // namespace station
