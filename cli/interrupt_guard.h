// The signals that would end a run: Ctrl-C (SIGINT), SIGTERM (kill, a service
// manager's stop) and SIGHUP (a closed terminal, a dropped SSH session).
// Stopping then leaves the keyboard without firmware, so the first only warns;
// the second ends the program. The signals are taken by a thread of their own
// (sigwait), so both actions run as ordinary code. Windows has Ctrl-C and
// Ctrl-Break only, both reported as SIGINT.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace cli {

class InterruptGuard {
 public:
  // Each action gets the signal's number.
  using Action = std::function<void(int signal)>;

  // The signals are blocked for this thread and the threads it starts from
  // now on (processes it starts inherit that); make the guard before any
  // other thread.
  InterruptGuard(Action firstSignal, Action secondSignal);
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  void watch();

  Action firstSignal_;
  Action secondSignal_;
  std::atomic<bool> ending_{false};
  std::thread watcher_;
};

// How the messages name a stopping signal: "Ctrl-C", "SIGTERM", "SIGHUP".
std::string interruptName(int signal);

// Writing to a reader that has gone (a closed terminal's pipe, a --parallel
// parent that was killed) fails with EPIPE instead of ending the program with
// SIGPIPE: a run that is under way must reach its end and its journal row.
// For this process and the ones it starts.
void ignoreBrokenPipes();

}  // namespace cli
