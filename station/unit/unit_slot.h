// One unit on its way through the station, from its keyboard's arrival to
// its verdict: the arrival gate and settle wait, the cleared barcode with the
// service's answers for it (model, line), the start rule, the run and its
// record, and what its panel or banner shows. The single station is one
// slot; a gang station has one per USB port. Calls on the window thread
// unless said otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main_dialog/main_window_view.h"
#include "station/delayed_call.h"
#include "station/run_record.h"
#include "station/sfcs/cleared_unit.h"
#include "station/unit/arrival_gate.h"
#include "station/unit/unit_host.h"
#include "station/unit/unit_run.h"

namespace station {

// How a slot shows itself: a gang slot's panel, or the single station's
// banner and status line. Called on the thread the slot's change happens on.
using UnitScreen = std::function<void(const app::SlotDisplay& display)>;

class UnitSlot {
 public:
  struct Place {
    int number = 1;
    std::string port;          // bound USB port; empty while unbound
    bool watchesPort = false;  // its keyboard is known by its port (gang mode)
  };

  UnitSlot(UnitHost& host, Place place, UnitScreen screen);
  // Stops a run still going; nothing it says afterwards is heard.
  ~UnitSlot();
  UnitSlot(const UnitSlot&) = delete;
  UnitSlot& operator=(const UnitSlot&) = delete;

  // Its keyboard, or the keyboard's boot loader, arrived or went.
  void arrived();
  void removed(UnitDevice device);
  // The slot's port was bound now.
  void bindTo(const std::string& port);
  // May take a cleared barcode: its keyboard is in (or, for a slot started
  // by hand, not needed) and it holds none and runs none.
  bool wantsUnit() const;
  // When its keyboard arrived, for the barcode queue: the oldest goes first.
  uint64_t arrivalOrder() const { return arrivalOrder_; }
  // A cleared barcode for this unit; starts it when the rule allows.
  void takeUnit(ClearedUnit unit);
  // Shop-floor mode was switched off: a barcode held here starts nothing.
  void dropUnit();
  // Space or Flash: starts when the rule allows; true when it started.
  bool startByHand();
  // The simulated cable of its keyboard was pulled.
  void keyboardUnplugged();
  // Waits until a run going on is over (tests and shutdown).
  void waitForRun();
  // Shows the slot as it is now.
  void show();

  int number() const { return place_.number; }
  const std::string& port() const { return place_.port; }
  // A run goes on (any thread).
  bool running() const { return running_.load(); }
  bool settling() const { return settle_.pending(); }
  // A run goes on whose verdict is not on record yet (any thread).
  bool awaitingVerdict() const { return awaitingVerdict_.load(); }
  // The last run's verdict; nullopt before the first (any thread).
  std::optional<bool> lastVerdict() const;

 private:
  enum class Trigger { ByHand, Barcode, Settled };
  bool startsWithKeyboard() const;
  bool mayStart(Trigger trigger) const;
  void start();
  void settled(uint64_t arrival);
  void showWaiting();
  // The run's verdict, on the run's thread: recorded, then shown.
  void finish(const RunOutcome& outcome);
  // The window thread hears that the run is over.
  void released();
  std::string traced(const std::string& line) const;

  UnitHost& host_;
  Place place_;
  UnitScreen screen_;
  ArrivalGate gate_;
  DelayedCall settle_;
  uint64_t arrivalOrder_ = 0;
  std::optional<ClearedUnit> unit_;
  app::SlotDisplay display_;  // the run's thread writes it only while the run is open

  std::unique_ptr<UnitRun> run_;
  bool runOpen_ = false;  // from its start until the window thread has heard its end
  std::atomic<bool> running_{false};
  std::atomic<bool> awaitingVerdict_{false};
  RunRecord record_;  // written by the run's start and end, one at a time
  bool lastRunReset_ = false;
  std::atomic<int> lastVerdict_{-1};  // -1 none, 0 FAIL, 1 PASS
};

}  // namespace station
