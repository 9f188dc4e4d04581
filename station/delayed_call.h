// Work for the window thread after a wait on the clock seam (a keyboard's
// settle time): a new start or cancel() drops the one still waiting, and
// nothing is posted once the object goes. On the virtual clock the wait
// passes at once; what the task finds (a keyboard taken away meanwhile) is
// its own to check.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "app/main_dialog/main_window_view.h"
#include "platform/events/auto_reset_event.h"

namespace station {

class DelayedCall {
 public:
  explicit DelayedCall(app::PostToWindowThread post) : post_(std::move(post)) {}
  ~DelayedCall();
  DelayedCall(const DelayedCall&) = delete;
  DelayedCall& operator=(const DelayedCall&) = delete;

  void start(int delayMs, std::function<void()> task);
  void cancel();
  // A call is waiting out its delay.
  bool pending() const { return pending_.load(); }

 private:
  app::PostToWindowThread post_;
  platform::AutoResetEvent cancel_{"delayedCallCancel"};
  std::thread wait_;
  std::atomic<bool> pending_{false};
  std::atomic<bool> closing_{false};
};

}  // namespace station
