/*
 * Keeps what the window is asked to show in plain members for a test to read back, and runs its
 * timers on the platform clock. setWindowTimer stores a due time; when the test calls
 * fireDueTimers, the ids that have come due go to the callback and then move on by one period.
 */
#include "tests/dialogs/recording_debug_view.h"

namespace dialogtest {

void RecordingDebugView::setRowCount(int32_t rows) {
  ++refreshes_;
  rows_ = rows;
}

void RecordingDebugView::ensureRowVisible(int32_t row) {
  visibleRow_ = row;
}

void RecordingDebugView::setWindowTimer(int id, int periodMs) {
  const platform::Nanoseconds period = platform::milliseconds(periodMs);
  timers_[id] = {platform::clock().now() + period, period};
}

void RecordingDebugView::killWindowTimer(int id) {
  timers_.erase(id);
}

void RecordingDebugView::moveWindow(const app::WindowRect& rect) {
  rect_ = rect;
  moves_.push_back(rect);
}

std::optional<std::string> RecordingDebugView::chooseFileToSave(
    const app::SaveFileRequest& request) {
  lastSave_ = request;
  return fileAnswer_;
}

void RecordingDebugView::showMessage(const app::MessageBoxRequest& request) {
  messages_.push_back(request);
}

void RecordingDebugView::fireDueTimers(const std::function<void(int)>& onTimer) {
  std::vector<int> due;
  for (const auto& [id, timer] : timers_) {
    if (timer.due <= platform::clock().now()) due.push_back(id);
  }
  for (const int id : due) {
    const Timer fired = timers_.at(id);
    onTimer(id);
    // Periodic, as window timers are: only killing or restarting it changes that.
    const auto still = timers_.find(id);
    // An unchanged due time means the callback did not restart the timer. A 100 ms timer due at
    // 500 moves to 600 even when the clock reads 750, so the next call fires it again.
    if (still != timers_.end() && still->second.due == fired.due) still->second.due += fired.period;
  }
}

}  // namespace dialogtest
