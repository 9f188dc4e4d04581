// The test station on the main window: its start-up layout, the display
// reset, the slots that carry its units (one for the single station, one
// per USB port in gang mode), the results journal and the shop-floor outbox,
// the barcode gate, the USB item, the key filter, "Check FW" and the device
// watch. What the slots share is here; each unit's lifecycle is its slot's
// (unit/unit_slot.h). It shows everything through the main window's view and
// defers work through the main window's post function.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/debug_window/debug_window.h"
#include "app/journal/journal.h"
#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/main_window_view.h"
#include "app/main_dialog/station_hooks.h"
#include "devio/firmware_version_query.h"
#include "station/barcode_scan.h"
#include "station/device_watch.h"
#include "station/gang/slot_binding.h"
#include "station/gang/worker_run.h"
#include "station/in_station_run.h"
#include "station/run_record.h"
#include "station/sfcs/outbox_sender.h"
#include "station/sfcs/sfcs.h"
#include "station/station_flags.h"
#include "station/station_status.h"
#include "station/statistics/shift_statistics.h"
#include "station/unit/unit_host.h"
#include "station/unit/unit_slot.h"

namespace station {

// How long the USB item waits for the keyboard's plug-in during a run.
inline constexpr int kUsbPlugInWaitMs = 10000;

// UM_DEVICE_MANAGER's code and events.
inline constexpr uint32_t kDeviceManagerCode = 2;
inline constexpr uint32_t kPlugOut = 0;
inline constexpr uint32_t kPlugIn = 1;
inline constexpr uint32_t kDeviceManager886 = 886;

class Station final : public app::StationHooks, private UnitHost {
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
  // goes to the unit that waits longest for one.
  void OnBarcodeTyped(const std::string& characters);
  void OnBarcodeEnter();
  // Typed text goes to the barcode field.
  bool barcodeTakesTypedText() const { return dialog_.shopFloorControl(); }
  // A whole scan is being checked with the service.
  bool checkingBarcode() const { return scan_ && scan_->checking(); }

  // A device notice on the window thread. A notice about the configured
  // keyboard is also posted as UM_DEVICE_MANAGER plug-in or plug-out; in
  // gang mode each goes to the slot of its USB port.
  void OnDeviceChange(const platform::UsbDeviceNotice& notice);
  int UmDeviceManager(uint32_t code, uint32_t event);
  // A notice that does not come from the kernel (the simulation's plug-out
  // and plug-in), delivered the way the watcher delivers its own.
  void announceDeviceNotice(const platform::UsbDeviceNotice& notice);
  // The simulated cable of the keyboard on `port` was pulled: the run of its
  // slot hears it wherever it runs.
  void simulatedCablePulled(const std::string& port);
  // A new unit may be started by Space: not every slot busy, no USB item
  // done, not in shop-floor mode (where only a cleared scan starts one) and
  // not in the wizard.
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
  // A unit's run goes on in some slot.
  bool runActive() const;
  bool busy() const { return runActive(); }
  // Waits for the runs and the barcode check still going (tests and shutdown).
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
  bool settling() const;
  // Gang mode ([Station] Slots above 1): how a slot's worker is started
  // (before start-up; by default this program with --slot-worker).
  void setSlotWorker(WorkerCommand command) { slotWorker_ = std::move(command); }
  int slotCount() const { return static_cast<int>(slots_.size()); }

 private:
  // UnitHost: what the slots share.
  bool shopFloorControl() const override { return dialog_.shopFloorControl(); }
  bool autoStart() const override;
  int settleMs() const override { return dialog_.settings().station.settleMs; }
  std::string startRefusal() const override { return startRefusal_; }
  app::UpdateTarget target() const override { return dialog_.page().target(); }
  std::unique_ptr<UnitRun> startRun(const UnitRunRequest& request, UnitRunEvents events) override;
  bool record(const RunRecord& run, RunFailure& journalFailure) override;
  std::string failureReason(const RunFailure& failure) const override;
  std::string nextUnitStep() const override;
  void showStatus(const std::string& text, StationStatus::Tone tone) override;
  void post(std::function<void()> task) override;
  uint64_t nextArrival() override { return ++arrivals_; }
  std::optional<ClearedUnit> waitingUnit() override;

  void makeSlots(const app::Settings& settings);
  // The single station shows its unit's verdict on the banner and status line.
  void showOnBanner(const app::SlotDisplay& display);
  void showVerdict(bool passed);
  // Gang mode: a notice about a keyboard (or its boot loader) goes to the
  // slot of its port.
  void noticeToSlot(const platform::UsbDeviceNotice& notice);
  bool isKeyboard(const platform::NoticeDevice& device) const;
  UnitSlot* slotOfPort(const std::string& port);
  void finishTest_USB();
  void resetForNextUnit();
  int itemIndex() const;
  // What the station waits for: the banner's prompt while no verdict shows.
  std::string readyPrompt() const;
  void showReadyPrompt();
  void openJournal();
  void showShiftCounters();
  void startBarcodeCheck(const std::string& barcode);
  void finishBarcodeCheck(const std::string& barcode, const std::optional<ClearedUnit>& cleared,
                          const std::string& refusal);
  void unitCleared(const ClearedUnit& unit);
  void refuseBarcode(const std::string& notice);
  void showScan();
  bool everySlotRunning() const;

  app::MainDialog& dialog_;
  app::MainWindowView& view_;
  app::DebugWindow& traceWindow_;
  DeviceWatch deviceWatch_;
  CSFCS sfcs_;
  StationFlags flags_;
  std::atomic<bool> usbWaiting_{false};
  std::atomic<bool> closing_{false};
  std::thread usbWait_;
  devio::FirmwareVersionQuery firmwareVersion_;

  StationStatus status_;
  std::string startRefusal_;  // why no run may start: no settings file, no journal; set at start-up
  std::unique_ptr<app::Journal> journal_;
  std::optional<ShiftStatistics> shiftStatistics_;  // not in the end user's wizard
  std::unique_ptr<OutboxSender> sender_;
  std::string programName_;
  std::string toolVersion_;
  std::atomic<int> shownPending_{0};  // the outbox's row count the status line was last sent
  bool keyboardPresent_ = false;  // window thread: the configured keyboard, as last seen
  std::atomic<bool> verdictShown_{false};  // the banner shows PASS or FAIL

  // The units: one slot, or one per USB port (gang mode, whose runs are
  // workers of their own). Work posted for them is dropped once the station
  // has gone.
  WorkerCommand slotWorker_{"", {"--slot-worker"}};
  std::optional<SlotBinding> binding_;            // gang mode: which port is which slot
  std::vector<std::unique_ptr<UnitSlot>> slots_;
  std::deque<ClearedUnit> waitingUnits_;  // cleared before their keyboards came
  uint64_t arrivals_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::unique_ptr<BarcodeScan> scan_;
  std::thread checkThread_;
};

}  // namespace station
