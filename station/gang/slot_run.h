// One gang slot's run: its worker process, read line by line on a thread of
// its own, and stopped when it passes the slot's time limit. What the worker
// says arrives through the events, on the reader thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/child_process/child_process.h"
#include "platform/events/auto_reset_event.h"
#include "station/gang/slot_worker.h"

namespace station {

// How the station starts a worker: the program (this one when empty) and the
// arguments that put it into worker mode.
struct WorkerCommand {
  std::string executable;
  std::vector<std::string> leadingArguments;
};

struct SlotOutcome {
  bool passed = false;
  int code = 0;  // the engine's error code, 0 when it has none
  std::string text;
  std::string checksumText;
  std::string devicePath;  // the interface the worker flashed
};

class SlotRun {
 public:
  struct Events {
    std::function<void(int percent)> progress;
    std::function<void(const std::string& text)> status;
    std::function<void(const std::string& line)> trace;
    std::function<void(const SlotOutcome& outcome)> ended;  // once
  };

  SlotRun(const WorkerCommand& command, const SlotWorkerRequest& request, int timeLimitMs,
          Events events);
  // Stops a worker still running and waits for its end.
  ~SlotRun();
  SlotRun(const SlotRun&) = delete;
  SlotRun& operator=(const SlotRun&) = delete;

  // Ends the worker at once; its run ends as failed.
  void stop() { process_.kill(); }

 private:
  void read(int timeLimitMs);
  SlotOutcome outcomeOf(int exitStatus, int timeLimitMs) const;

  Events events_;
  app::ChildProcess process_;
  bool started_ = false;
  std::string executable_;
  platform::AutoResetEvent ended_{"slotRunEnded"};
  std::atomic<bool> timedOut_{false};
  bool resultSeen_ = false;  // reader thread
  SlotOutcome reported_;     // reader thread: what the worker's result line said
  std::thread watchdog_;
  std::thread reader_;
};

}  // namespace station
