// One unit's run, of either kind: in the station's own process (the update
// page and the station's run thread, as the single station has always run)
// or in a worker process of its own (a gang slot's, so that a slot that
// crashes or hangs stops no other). The unit's slot starts it and hears how
// it ended; what the run needs of the unit is in the request.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/update/update_controller.h"

namespace station {

struct UnitRunRequest {
  int slot = 1;
  std::string port;  // the slot's USB port; empty for a slot that watches none
  app::UpdateTarget target;
};

// How a run ended, as its kind tells it.
struct RunOutcome {
  bool passed = false;
  int code = 0;  // the engine's error code, 0 when it has none
  std::string text;
  std::string checksumText;
  std::string devicePath;  // the interface it flashed
};

// What a run tells its slot. A run in the station's process calls them on
// its run thread (its update page shows the progress itself); a worker's run
// on the window thread, in the order the worker said them.
struct UnitRunEvents {
  std::function<void(int percent)> progress;
  std::function<void(const std::string& text)> status;
  std::function<void(const std::string& line)> trace;
  // The verdict, once: recorded and shown before the run goes on.
  std::function<void(const RunOutcome& outcome)> ended;
  // Once, after `ended`: the run holds nothing more; another may start.
  std::function<void()> over;
};

class UnitRun {
 public:
  // Stops a run still going and waits for its end.
  virtual ~UnitRun() = default;
  // The simulated cable of this run's keyboard was pulled in the station.
  virtual void keyboardUnplugged() = 0;
  // Waits until the run is over (on the window thread: nothing it waits for
  // needs the window thread).
  virtual void wait() = 0;
};

// Starts a unit's run; null when it cannot start (the station said why).
using RunStarter =
    std::function<std::unique_ptr<UnitRun>(const UnitRunRequest& request, UnitRunEvents events)>;

}  // namespace station
