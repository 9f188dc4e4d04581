// Ctrl-C during a run: stopping then leaves the keyboard without firmware, so
// the first press only warns; the second ends the program. SIGINT is taken by
// a thread of its own (sigwait), so both actions run as ordinary code.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace cli {

class InterruptGuard {
 public:
  // SIGINT is blocked for this thread and the threads it starts from now on;
  // make the guard before any other thread.
  InterruptGuard(std::function<void()> firstPress, std::function<void()> secondPress);
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  void watch();

  std::function<void()> firstPress_;
  std::function<void()> secondPress_;
  std::atomic<bool> ending_{false};
  std::thread watcher_;
};

}  // namespace cli
