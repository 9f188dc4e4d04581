// What the slots of a station share, as each slot sees it: the settings
// that rule starts, the runs' starter, the journal, the status line and the
// window thread. The station is the one host; every slot, of one or eight,
// asks it the same questions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "station/run_record.h"
#include "station/sfcs/cleared_unit.h"
#include "station/station_status.h"
#include "station/unit/unit_run.h"

namespace station {

class UnitHost {
 public:
  virtual ~UnitHost() = default;

  // Shop-floor mode: a unit runs only with a barcode the service cleared.
  virtual bool shopFloorControl() const = 0;
  // Hands-free: a settled keyboard starts its run by itself.
  virtual bool autoStart() const = 0;
  virtual int settleMs() const = 0;
  // Why no unit may start now; empty when one may.
  virtual std::string startRefusal() const = 0;
  virtual app::UpdateTarget target() const = 0;
  virtual std::unique_ptr<UnitRun> startRun(const UnitRunRequest& request, UnitRunEvents events) = 0;
  // Commits the run's journal row with its result row; false with
  // `journalFailure` when it could not (the unit then fails). Any thread.
  virtual bool record(const RunRecord& run, RunFailure& journalFailure) = 0;
  // The failure as the operator reads it, and what to do next.
  virtual std::string failureReason(const RunFailure& failure) const = 0;
  virtual std::string nextUnitStep() const = 0;
  virtual void showStatus(const std::string& text, StationStatus::Tone tone) = 0;
  // Work for the window thread, dropped should the station be gone by then.
  virtual void post(std::function<void()> task) = 0;
  // Numbers arrivals across the slots, oldest first.
  virtual uint64_t nextArrival() = 0;
  // Shop-floor mode: the oldest barcode cleared before its keyboard came.
  virtual std::optional<ClearedUnit> waitingUnit() = 0;
};

}  // namespace station
