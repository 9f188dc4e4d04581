// A named event that resets itself when it wakes one waiter. Timed waits are
// measured on the process clock, so on the virtual clock a time-out comes as
// soon as the clock has moved past it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

namespace platform {

class AutoResetEvent {
 public:
  explicit AutoResetEvent(std::string name) : name_(std::move(name)) {}
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  const std::string& name() const { return name_; }

  void set();
  void reset();
  // True when the event was signalled within `timeoutMs` (and is reset again);
  // false on the time-out.
  bool wait(int timeoutMs);
  // The state without consuming it.
  bool signalled() const;

 private:
  const std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

}  // namespace platform
