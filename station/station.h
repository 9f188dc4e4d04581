// The test station on the main window: its start-up layout, the display
// reset, test runs on a thread of their own (Thread_Test, Test_FW_Update),
// the USB item, the key filter, "Check FW" and the device watch. It shows
// everything through the main window's view.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/dialog/dialog_view.h"
#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/station_hooks.h"
#include "devio/firmware_version_query.h"
#include "station/device_watch.h"
#include "station/sfcs/sfcs.h"
#include "station/station_flags.h"

namespace station {

// How long a run waits for the update page's verdict.
inline constexpr int kUpdateVerdictWaitMs = 20000;
// How long the USB item waits for the keyboard's plug-in during a run.
inline constexpr int kUsbPlugInWaitMs = 10000;

// UM_DEVICE_MANAGER's code and events.
inline constexpr uint32_t kDeviceManagerCode = 2;
inline constexpr uint32_t kPlugOut = 0;
inline constexpr uint32_t kPlugIn = 1;
inline constexpr uint32_t kDeviceManager886 = 886;

class Station final : public app::StationHooks {
 public:
  Station(app::MainDialog& dialog, app::DialogView& view);
  ~Station() override;
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  void layoutAtStartup(const app::Settings& settings) override;
  void resetDisplay() override;
  void OnRegisterDeviceNotification() override;
  bool IsDevicePresent(uint16_t vendorId, uint16_t productId) override;
  void UmCall_Thread_Test() override;
  void loadShopFloorSettings(const std::string& settingsPath) override;
  void setShopFloorControl(bool enabled) override;

  // The barcode field's text changed (a scanner types into it in shop-floor
  // mode): a whole barcode is checked with the service and starts a run.
  void OnBarcodeChanged(const std::string& text);
  // Typed text goes to the hidden barcode field.
  bool barcodeTakesTypedText() const { return dialog_.shopFloorControl(); }

  // A device notice on the window thread. A notice about the configured
  // keyboard is also posted as UM_DEVICE_MANAGER plug-in or plug-out.
  void OnDeviceChange(const platform::UsbDeviceNotice& notice);
  int UmDeviceManager(uint32_t code, uint32_t event);
  // A notice that does not come from the kernel (the simulation's plug-out
  // and plug-in), delivered the way the watcher delivers its own.
  void announceDeviceNotice(const platform::UsbDeviceNotice& notice);

  // The key filter of the main window and the debug window, for key-downs:
  // true when the key is swallowed.
  bool xPreTranslateMessage(uint32_t virtualKey);
  // F2 or "Check": the USB item, on the window thread. During a run it waits
  // for the plug-in on a thread of its own and finishes on the window thread.
  void Test_USB();

  // Buttons.
  void OnSpaceButton();
  void OnCheckButton();
  void OnCheckFw();

  // The result report of a run ("PASS" or "FAIL" and the defect row), on
  // the run thread; the shop-floor client's unless a test replaces it.
  void setResultReport(std::function<void(const std::string&, int)> report) {
    resultReport_ = std::move(report);
  }

  StationFlags& flags() { return flags_; }
  CSFCS& shopFloorClient() { return sfcs_; }
  // A run thread has been started and has not ended.
  bool runActive() const { return runActive_.load(); }
  // Waits for the current run thread to end (tests and shutdown).
  void joinRun();
  // The USB item is waiting for its plug-in signal.
  bool usbWaiting() const { return usbWaiting_.load(); }

 private:
  void Thread_Test();
  bool Test_FW_Update();
  void showVerdict(bool passed);
  void finishTest_USB();
  void resetForNextUnit();
  int itemBox() const;

  app::MainDialog& dialog_;
  app::DialogView& view_;
  DeviceWatch deviceWatch_;
  CSFCS sfcs_;
  StationFlags flags_;
  std::atomic<bool> runActive_{false};
  std::thread runThread_;
  std::atomic<bool> usbWaiting_{false};
  std::atomic<bool> closing_{false};
  std::thread usbWait_;
  devio::FirmwareVersionQuery firmwareVersion_;
  std::function<void(const std::string&, int)> resultReport_;
};

}  // namespace station
