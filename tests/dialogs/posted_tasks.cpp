/*
 * Holds a mutex-guarded queue that threads fill through post() and the test empties through
 * deliver(), oldest first. The posted count and the peak length never go down.
 */
#include "tests/dialogs/posted_tasks.h"

#include <algorithm>

namespace dialogtest {

void PostedTasks::post(std::function<void()> task) {
  std::lock_guard guard(lock_);
  queue_.push_back(std::move(task));
  ++postedCount_;
  mostWaiting_ = std::max(mostWaiting_, queue_.size());
}

int PostedTasks::deliver(int most) {
  int delivered = 0;
  while (delivered < most) {
    std::function<void()> task;
    {
      std::lock_guard guard(lock_);
      if (queue_.empty()) return delivered;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs with the lock released: a task may post again, and post() takes the same non-recursive
    // mutex.
    task();
    ++delivered;
  }
  return delivered;
}

std::size_t PostedTasks::postedCount() const {
  std::lock_guard guard(lock_);
  return postedCount_;
}

std::size_t PostedTasks::waiting() const {
  std::lock_guard guard(lock_);
  return queue_.size();
}

std::size_t PostedTasks::mostWaiting() const {
  std::lock_guard guard(lock_);
  return mostWaiting_;
}

}  // namespace dialogtest
