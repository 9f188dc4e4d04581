// The test station on the main window: its start-up layout, the display
// reset, test runs on a thread of their own (Thread_Test, Test_FW_Update)
// and the device watch. It shows everything through the main window's view.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/dialog/dialog_view.h"
#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/station_hooks.h"
#include "station/device_watch.h"
#include "station/station_flags.h"

namespace station {

// How long a run waits for the update page's verdict.
inline constexpr int kUpdateVerdictWaitMs = 20000;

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

  void OnDeviceChange(const platform::UsbDeviceNotice& notice);

  // The result report of a run ("PASS" or "FAIL" and the defect row); the
  // shop-floor client plugs in here.
  void setResultReport(std::function<void(const std::string&, int)> report) {
    resultReport_ = std::move(report);
  }

  StationFlags& flags() { return flags_; }
  // A run thread has been started and has not ended.
  bool runActive() const { return runActive_.load(); }
  // Waits for the current run thread to end (tests and shutdown).
  void joinRun();

 private:
  void Thread_Test();
  bool Test_FW_Update();
  void showVerdict(bool passed);

  app::MainDialog& dialog_;
  app::DialogView& view_;
  DeviceWatch deviceWatch_;
  StationFlags flags_;
  std::atomic<bool> runActive_{false};
  std::thread runThread_;
  std::function<void(const std::string&, int)> resultReport_;
};

}  // namespace station
