// A unit's run in the station's own process, as the single station runs it:
// Thread_Test on a thread of its own hands the keyboard to the update page
// (Test_FW_Update) and waits for its verdict; the verdict goes to the unit's
// slot, which records and shows it, before the run's last steps.
#pragma once

#include <thread>

#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/main_window_view.h"
#include "station/station_flags.h"
#include "station/station_status.h"
#include "station/unit/unit_run.h"

namespace station {

// How long a run waits for the update page's verdict while the update shows
// no progress; an update that keeps moving is waited for.
inline constexpr int kUpdateVerdictWaitMs = 20000;

// The item boxes the station has.
inline constexpr int kTestItems = 3;

class InStationRun final : public UnitRun {
 public:
  struct Parts {
    app::MainDialog& dialog;
    app::MainWindowView& view;
    StationFlags& flags;
    StationStatus& status;
  };
  // Starts Thread_Test.
  InStationRun(Parts parts, UnitRunEvents events);
  ~InStationRun() override;
  InStationRun(const InStationRun&) = delete;
  InStationRun& operator=(const InStationRun&) = delete;

  // This process's simulated keyboard is the one the cable pull reached:
  // the update's next transfer fails as with a real cable.
  void keyboardUnplugged() override {}
  void wait() override;

 private:
  void Thread_Test();
  bool Test_FW_Update(RunOutcome& outcome);
  int itemIndex() const;

  Parts parts_;
  UnitRunEvents events_;
  std::thread thread_;
};

}  // namespace station
