// A unit's run in a worker process of its own (a gang slot's): the worker is
// read line by line on a thread of its own and stopped when it passes the
// slot's time limit; what it says reaches the slot on the window thread, in
// the order it said it. The station's own news for the worker (its
// simulated cable pulled) goes down the worker's standard input.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/child_process/child_process.h"
#include "app/main_dialog/main_window_view.h"
#include "platform/events/auto_reset_event.h"
#include "station/gang/slot_worker.h"
#include "station/unit/unit_run.h"

namespace station {

// How the station starts a worker: the program (this one when empty) and the
// arguments that put it into worker mode.
struct WorkerCommand {
  std::string executable;
  std::vector<std::string> leadingArguments;
};

class WorkerRun final : public UnitRun {
 public:
  WorkerRun(const WorkerCommand& command, const SlotWorkerRequest& request, int timeLimitMs,
            app::PostToWindowThread post, UnitRunEvents events);
  // Stops a worker still running and waits for its end.
  ~WorkerRun() override;
  WorkerRun(const WorkerRun&) = delete;
  WorkerRun& operator=(const WorkerRun&) = delete;

  void keyboardUnplugged() override;
  void wait() override;

 private:
  void read(int timeLimitMs);
  RunOutcome outcomeOf(int exitStatus, int timeLimitMs) const;

  app::PostToWindowThread post_;
  UnitRunEvents events_;
  app::ChildProcess process_;
  bool started_ = false;
  std::string executable_;
  platform::AutoResetEvent ended_{"slotRunEnded"};
  std::atomic<bool> timedOut_{false};
  bool resultSeen_ = false;  // reader thread
  RunOutcome reported_;      // reader thread: what the worker's result line said
  std::thread watchdog_;
  std::thread reader_;
};

}  // namespace station
