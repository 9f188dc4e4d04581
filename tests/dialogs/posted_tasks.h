// The window thread's queue in tests: work posted from any thread waits
// until the test delivers it, in order, as a window thread would run it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>

#include "app/main_dialog/main_window_view.h"

namespace dialogtest {

class PostedTasks {
 public:
  void post(std::function<void()> task);
  // The post function a session or window logic is given.
  app::PostToWindowThread poster() {
    return [this](std::function<void()> task) { post(std::move(task)); };
  }
  // Runs what waits, and what that posts in turn, up to `most` tasks;
  // answers how many ran.
  int deliver(int most = std::numeric_limits<int>::max());

  std::size_t postedCount() const;
  std::size_t waiting() const;
  // The most tasks that ever waited at the same time.
  std::size_t mostWaiting() const;

 private:
  mutable std::mutex lock_;
  std::deque<std::function<void()>> queue_;
  std::size_t postedCount_ = 0;
  std::size_t mostWaiting_ = 0;
};

}  // namespace dialogtest
