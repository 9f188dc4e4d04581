// The test station on the main window: its start-up layout, the display
// reset, test runs on a thread of their own (Thread_Test, Test_FW_Update),
// the results journal and the shop-floor outbox, the barcode gate, the USB
// item, the key filter, "Check FW" and the device watch. It shows everything
// through the main window's view and defers work through the main window's
// post function.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/debug_window/debug_window.h"
#include "app/journal/journal.h"
#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/main_window_view.h"
#include "app/main_dialog/station_hooks.h"
#include "devio/firmware_version_query.h"
#include "station/arrival_gate.h"
#include "station/barcode_scan.h"
#include "station/delayed_call.h"
#include "station/device_watch.h"
#include "station/gang/gang_station.h"
#include "station/run_record.h"
#include "station/sfcs/outbox_sender.h"
#include "station/sfcs/sfcs.h"
#include "station/station_flags.h"
#include "station/station_status.h"
#include "station/statistics/shift_statistics.h"

namespace station {

// How long a run waits for the update page's verdict while the update shows
// no progress; an update that keeps moving is waited for.
inline constexpr int kUpdateVerdictWaitMs = 20000;
// How long the USB item waits for the keyboard's plug-in during a run.
inline constexpr int kUsbPlugInWaitMs = 10000;

// The item boxes the station has.
inline constexpr int kTestItems = 3;

// UM_DEVICE_MANAGER's code and events.
inline constexpr uint32_t kDeviceManagerCode = 2;
inline constexpr uint32_t kPlugOut = 0;
inline constexpr uint32_t kPlugIn = 1;
inline constexpr uint32_t kDeviceManager886 = 886;

class Station final : public app::StationHooks {
 public:
  // `dialog` must have been built; `traceWindow` is what F8 shows and hides.
  Station(app::MainDialog& dialog, app::DebugWindow& traceWindow);
  ~Station() override;
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  void layoutAtStartup(const app::Settings& settings) override;
  void resetDisplay() override;
  void OnRegisterDeviceNotification() override;
  bool IsDevicePresent(uint16_t vendorId, uint16_t productId) override;
  void UmCall_Thread_Test() override;
  void loadShopFloorSettings(const app::Settings& settings,
                             const std::string& settingsPath) override;
  void setShopFloorControl(bool enabled) override;
  void startUp(const StartUp& startUp) override;
  bool confirmExit() override;
  std::optional<bool> lastVerdict() const override;

  // Shop-floor mode: a scanner's characters and its Enter. A whole barcode
  // is checked with the service off the window thread; a cleared barcode
  // starts one run.
  void OnBarcodeTyped(const std::string& characters);
  void OnBarcodeEnter();
  // Typed text goes to the barcode field.
  bool barcodeTakesTypedText() const { return dialog_.shopFloorControl(); }
  // A whole scan is being checked with the service.
  bool checkingBarcode() const { return scan_ && scan_->checking(); }

  // A device notice on the window thread. A notice about the configured
  // keyboard is also posted as UM_DEVICE_MANAGER plug-in or plug-out.
  void OnDeviceChange(const platform::UsbDeviceNotice& notice);
  int UmDeviceManager(uint32_t code, uint32_t event);
  // A notice that does not come from the kernel (the simulation's plug-out
  // and plug-in), delivered the way the watcher delivers its own.
  void announceDeviceNotice(const platform::UsbDeviceNotice& notice);
  // A new unit may be started: no run, no USB item done, not in shop-floor
  // mode (where only a cleared scan starts one) and not in the wizard.
  bool mayStartByKey() const;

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

  StationFlags& flags() { return flags_; }
  CSFCS& shopFloorClient() { return sfcs_; }
  // A run thread has been started and has not ended.
  bool runActive() const { return runActive_.load(); }
  // Waits for the current run thread and barcode check to end (tests and shutdown).
  void joinRun();
  app::Journal* journal() { return journal_.get(); }
  // The shift's figures for the statistics window; nullopt where the station
  // keeps none (the end user's wizard, no journal).
  std::optional<StatisticsReport> statisticsReport() const;
  bool keepsStatistics() const { return shiftStatistics_ && journal_; }
  OutboxSender* outboxSender() { return sender_.get(); }
  StationStatus& status() { return status_; }
  // The USB item is waiting for its plug-in signal.
  bool usbWaiting() const { return usbWaiting_.load(); }
  // Hands-free: a keyboard that arrived waits out its settle time.
  bool settling() const { return settle_.pending(); }
  // Gang mode ([Station] Slots above 1): how a slot's worker is started
  // (before start-up; by default this program with --slot-worker), and the
  // gang while there is one.
  void setSlotWorker(WorkerCommand command) { slotWorker_ = std::move(command); }
  GangStation* gang() { return gang_.get(); }
  // A run of either mode goes on.
  bool busy() const { return runActive_.load() || (gang_ && gang_->running()); }

 private:
  using Failure = RunFailure;
  void Thread_Test();
  bool Test_FW_Update(Failure& failure);
  // Commits the run's journal row with its outbox row (nullopt: none); false
  // with `journalFailure` when it could not.
  bool recordRun(const RunRecord& run, const std::optional<app::OutboxEntry>& outbox,
                 Failure& journalFailure);
  // A gang slot's run, on the window thread: the same, with the slot's own
  // barcode in its result row.
  bool recordSlotRun(const RunRecord& run, Failure& journalFailure);
  void showVerdict(bool passed);
  // The failure as the status line (or a slot's panel) says it.
  std::string failureReason(const Failure& failure) const;
  void showFailureReason(const Failure& failure);
  void finishTest_USB();
  void resetForNextUnit();
  int itemIndex() const;
  void post(std::function<void()> task);
  // Hands-free starts ([Station] AutoStart): a keyboard plugged in starts one
  // run once settled (and, in shop-floor mode, once its barcode is cleared).
  bool autoStart() const;
  void noteArrival();
  void noteRemoval();
  void settled(uint64_t arrival);
  void startIfArrivedAndCleared();
  // What the station waits for: the banner's prompt while no verdict shows,
  // and the step after a verdict.
  std::string readyPrompt() const;
  std::string nextUnitStep() const;
  void showReadyPrompt();
  void openJournal();
  void showShiftCounters();
  void startGang(const app::Settings& settings);
  void startBarcodeCheck(const std::string& barcode);
  void finishBarcodeCheck(const std::string& barcode, bool cleared, const std::string& refusal);
  void refuseBarcode(const std::string& notice);
  void showScan();

  app::MainDialog& dialog_;
  app::MainWindowView& view_;
  app::DebugWindow& traceWindow_;
  DeviceWatch deviceWatch_;
  CSFCS sfcs_;
  StationFlags flags_;
  std::atomic<bool> runActive_{false};
  std::thread runThread_;
  std::atomic<bool> usbWaiting_{false};
  std::atomic<bool> closing_{false};
  std::thread usbWait_;
  ArrivalGate arrivals_;  // window thread
  DelayedCall settle_;
  std::atomic<int64_t> runEndedNs_{-1};  // on the clock seam; -1 before the first run
  bool clearedBeforeArrival_ = false;    // window thread: scan first, keyboard second
  devio::FirmwareVersionQuery firmwareVersion_;

  StationStatus status_;
  std::string startRefusal_;  // why no run may start: no settings file, no journal; set at start-up
  std::unique_ptr<app::Journal> journal_;
  std::optional<ShiftStatistics> shiftStatistics_;  // not in the end user's wizard
  std::unique_ptr<OutboxSender> sender_;
  std::string programName_;
  std::string toolVersion_;
  std::atomic<int> lastVerdict_{-1};  // -1 none, 0 FAIL, 1 PASS
  std::atomic<int> shownPending_{0};  // the outbox's row count the status line was last sent
  bool keyboardPresent_ = false;  // window thread: the configured keyboard, as last seen
  std::atomic<bool> verdictShown_{false};  // the banner shows PASS or FAIL

  WorkerCommand slotWorker_{"", {"--slot-worker"}};
  std::unique_ptr<GangStation> gang_;

  std::unique_ptr<BarcodeScan> scan_;
  std::thread checkThread_;
  std::optional<std::string> clearedBarcode_;  // window thread only
  std::string runBarcode_;                     // written before the run thread starts
};

}  // namespace station
