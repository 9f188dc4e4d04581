/*
 * Keeps one flag under a mutex: setting it wakes one waiter, and the wait that sees it clears it
 * before unlocking, so one signal releases one wait.
 */
#include "platform/events/auto_reset_event.h"

#include "platform/clock/clock.h"

namespace platform {

void AutoResetEvent::set() {
  {
    std::lock_guard lock(mutex_);
    // Signals do not add up: two before a wait count as one.
    signalled_ = true;
  }
  changed_.notify_one();
}

void AutoResetEvent::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool AutoResetEvent::signalled() const {
  std::lock_guard lock(mutex_);
  return signalled_;
}

bool AutoResetEvent::wait(int timeoutMs) {
  Clock& timeline = clock();
  const Nanoseconds deadline = timeline.now() + milliseconds(timeoutMs);
  std::unique_lock lock(mutex_);
  // The flag is tested before the time, so a time-out of 0 still takes a signal already set. Early
  // wake-ups only measure again against the fixed deadline.
  while (!signalled_) {
    const Nanoseconds remaining = deadline - timeline.now();
    if (remaining <= Nanoseconds::zero()) return false;
    changed_.wait_for(lock, timeline.recheckAfter(remaining));
  }
  signalled_ = false;
  return true;
}

}  // namespace platform
