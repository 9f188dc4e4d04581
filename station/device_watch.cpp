/*
 * Carries USB notices to the window thread and turns those about the configured keyboard into an
 * indicator state and an operator prompt. The watcher's callback posts each notice to the handler
 * given at registration; OnDeviceChange judges a notice by looking for the VID and PID text in its
 * device name. The presence query makes the same kind of substring search over the hardware IDs
 * present at that moment.
 */
#include "station/device_watch.h"

#include <algorithm>
#include <cctype>

#include "diag/text_format.h"
#include "diag/trace.h"
#include "platform/profile/profile.h"
#include "platform/usb/usb_presence.h"

namespace station {
namespace {

std::string upperCase(std::string text) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values other
  // than EOF, which a plain char above 0x7F can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

std::string targetText(uint16_t vendorId, uint16_t productId) {
  return diag::formatText("VID_%04X&PID_%04X", vendorId, productId);
}

DeviceWatch::DeviceWatch(app::MainWindowView& view, std::string settingsPath,
                         app::PostToWindowThread post)
    : view_(view), settingsPath_(std::move(settingsPath)), post_(std::move(post)) {}

void DeviceWatch::OnRegisterDeviceNotification(NoticeHandler onWindowThread) {
  watcher_ = std::make_unique<platform::UsbDeviceWatcher>();
  std::string error;
  const bool started = watcher_->start(
      [this, onWindowThread](const platform::UsbDeviceNotice& notice) {
        // Handler and notice are captured by value, since the task may run after this callback has
        // returned. watcher_ is the last member, so it is destroyed before the post_ used here.
        post_([onWindowThread, notice] { onWindowThread(notice); });
      },
      error);
  if (!started) {
    watcher_.reset();
    diag::PrintDebugMessage(0, "Device notices: %s", error.c_str());
    view_.showMessage({"", "CTavrelDlg::OnRegisterDeviceNotification(): Register Device Notification: Failed",
                       app::MessageIcon::Error, app::MessageButtons::Ok});
  }
}

bool DeviceWatch::IsDevicePresent(uint16_t vendorId, uint16_t productId) const {
  // Read at each notice, not from the start-up snapshot: the keyboard it
  // watches for is the one the settings name at that moment.
  const std::string target = targetText(vendorId, productId);
  const std::vector<std::string> ids = platform::presentUsbHardwareIds();
  return std::any_of(ids.begin(), ids.end(),
                     [&target](const std::string& id) { return id.find(target) != std::string::npos; });
}

bool DeviceWatch::OnDeviceChange(const platform::UsbDeviceNotice& notice, bool usbEquipment,
                                 bool shopFloorControl) {
  const std::string& name = notice.deviceInterfaceName;
  if (name.size() <= 4 || name.find('#') == std::string::npos) return false;
  // The identifiers are read again for each notice, so a changed setting counts from the next one.
  // A missing key reads as 0 and gives VID_0000&PID_0000.
  const std::string target = targetText(
      static_cast<uint16_t>(platform::GetPrivateProfileIntW("USB", "VID", 0, settingsPath_)),
      static_cast<uint16_t>(platform::GetPrivateProfileIntW("USB", "PID", 0, settingsPath_)));
  // The target's hex digits are upper case, so a name containing vid_0c45&pid_7300 matches only
  // once it is raised too.
  const bool isTarget = upperCase(name).find(target) != std::string::npos;
  if (notice.event == platform::UsbDeviceEvent::Arrival) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnDeviceChange(): [Plug-In : %s]", name.c_str());
    diag::PrintDebugMessage(0, "Plug-In : %s", name.c_str());
    if (!isTarget) return false;
    if (usbEquipment) view_.showUsbIndicator(app::UsbIndicator::Present);
    view_.showPrompt(shopFloorControl ? app::prompt::kInputBarcode : app::prompt::kPressSpace);
    return true;
  }
  // Whatever is not an arrival is handled as a removal from here on.
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnDeviceChange(): [Plug-Out : %s]", name.c_str());
  if (!isTarget) return false;
  if (usbEquipment) view_.showUsbIndicator(app::UsbIndicator::Absent);
  view_.showPrompt(app::prompt::kPlugInDevice);
  return true;
}

}  // namespace station
