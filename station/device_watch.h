// The device arrival watch of the main window: registration for device
// notices, the presence query at start-up, and arrival and removal of the
// configured keyboard shown on the USB indicator and the hint line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/main_dialog/main_window_view.h"
#include "platform/usb/usb_device_notice.h"
#include "platform/usb/usb_device_watcher.h"

namespace station {

// "VID_0C45&PID_7300" for the identifiers.
std::string targetText(uint16_t vendorId, uint16_t productId);

class DeviceWatch {
 public:
  using NoticeHandler = std::function<void(const platform::UsbDeviceNotice&)>;

  DeviceWatch(app::MainWindowView& view, std::string settingsPath, app::PostToWindowThread post);

  // Starts the uevent watcher, whose notices reach `onWindowThread` on the
  // window thread; a refused start shows the message box and the program goes
  // on without notices.
  void OnRegisterDeviceNotification(NoticeHandler onWindowThread);
  bool IsDevicePresent(uint16_t vendorId, uint16_t productId) const;
  // A notice on the window thread; `shopFloorControl` picks the start prompt.
  // True when it was about the configured keyboard.
  bool OnDeviceChange(const platform::UsbDeviceNotice& notice, bool usbEquipment, bool shopFloorControl);

 private:
  app::MainWindowView& view_;
  std::string settingsPath_;
  app::PostToWindowThread post_;
  std::unique_ptr<platform::UsbDeviceWatcher> watcher_;
};

}  // namespace station
