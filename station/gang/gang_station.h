// Gang mode: up to eight keyboards at once, one slot each, bound to the USB
// port the keyboard sits in. Each slot's run is a worker process of its own;
// its verdict is a journal row of its own with the slot and port. A slot
// starts when its keyboard has settled and (shop-floor mode) it holds a
// cleared barcode: by itself with AutoStart, else on Space or Flash. Every
// call is on the window thread; what the workers say arrives posted.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog/main_window_view.h"
#include "app/settings.h"
#include "app/update/update_controller.h"
#include "platform/usb/usb_device_notice.h"
#include "station/arrival_gate.h"
#include "station/delayed_call.h"
#include "station/gang/slot_binding.h"
#include "station/gang/slot_run.h"
#include "station/run_record.h"

namespace station {

struct GangSetup {
  app::MainWindowView& view;
  app::PostToWindowThread post;
  const app::Settings& settings;
  std::string settingsPath;
  WorkerCommand worker;
  std::vector<std::string> simulationArguments;  // for the workers, with --simulate
};

// What gang mode takes from the station around it.
struct GangHooks {
  std::function<app::UpdateTarget()> target;  // what each run flashes
  std::function<bool()> shopFloorControl;
  std::function<std::string()> startRefusal;  // why no run may start; empty when one may
  // Records a run (journal row and result row); false with the failure.
  std::function<bool(const RunRecord& run, RunFailure& journalFailure)> record;
  std::function<std::string(const RunFailure& failure)> failureReason;
  // The status line: a problem, or (false) news.
  std::function<void(const std::string& text, bool problem)> showStatus;
};

class GangStation {
 public:
  GangStation(GangSetup setup, GangHooks hooks);
  ~GangStation();
  GangStation(const GangStation&) = delete;
  GangStation& operator=(const GangStation&) = delete;

  int slots() const { return binding_.slots(); }
  // Shows every slot's panel as it is now.
  void showSlots();
  // A device notice: true when it was about a keyboard (or its boot loader).
  bool onNotice(const platform::UsbDeviceNotice& notice);
  // Space and Flash: every slot whose keyboard waits starts.
  void startWaiting();
  // Shop-floor mode: a barcode the service cleared goes to the keyboard that
  // has waited longest for one, or to the next keyboard plugged in.
  void barcodeCleared(const std::string& barcode);
  bool running() const;
  // nullopt before the first run; true when every run of the session passed.
  std::optional<bool> sessionVerdict() const;

 private:
  struct Slot {
    explicit Slot(app::PostToWindowThread post) : settle(std::move(post)) {}
    app::SlotDisplay display;
    ArrivalGate arrivals;
    DelayedCall settle;
    uint64_t arrivalOrder = 0;  // when its unit arrived, for the barcode queue
    std::optional<std::string> barcode;
    std::unique_ptr<SlotRun> run;
    RunRecord record;
    std::optional<int64_t> runEndedNs;
  };

  bool isKeyboard(const platform::NoticeDevice& device) const;
  Slot* bind(const std::string& port);
  void arrived(Slot& slot);
  void removed(Slot& slot);
  void settled(int number, uint64_t arrival);
  void giveWaitingBarcode(Slot& slot);
  bool mayStart(const Slot& slot) const;
  void start(Slot& slot);
  void finish(int number, const SlotOutcome& outcome);
  void showWaiting(Slot& slot);
  void show(const Slot& slot) { setup_.view.showSlot(slot.display); }
  // Posts work that is dropped should the station be gone when it comes.
  void post(std::function<void()> task);
  Slot& slot(int number) { return *slots_[static_cast<std::size_t>(number - 1)]; }

  GangSetup setup_;
  GangHooks hooks_;
  SlotBinding binding_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::deque<std::string> clearedBarcodes_;  // cleared before their keyboards came
  uint64_t arrivals_ = 0;
  int runs_ = 0;
  int failedRuns_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace station
