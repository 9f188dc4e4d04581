/*
 * Carries refresh requests from the trace's writers to the window thread and thins them out.
 * Poster::request() posts UmTraceRefresh(), which refreshes at once or starts the timer; both ways
 * end in refresh(). The pending flag stays set until refresh() clears it, and requests made in
 * between are dropped.
 */
#include "app/debug_window/trace_refresh.h"

#include <algorithm>

namespace app {

void TraceRefresh::Poster::request() {
  if (!shown.load()) return;
  // exchange() sets the flag and answers its old value in one step, so of several writers at once
  // only one posts.
  if (pending.exchange(true)) return;
  std::lock_guard guard(lock);
  if (owner == nullptr) return;
  post([poster = shared_from_this()] {
    // Window thread: detach() runs there too, so the owner cannot go meanwhile.
    if (TraceRefresh* refresh = poster->owner) refresh->UmTraceRefresh();
  });
}

TraceRefresh::TraceRefresh(diag::TraceRing& ring, DebugWindowView& view, PostToWindowThread post)
    : ring_(ring), view_(view), poster_(std::make_shared<Poster>(*this, std::move(post))) {
  ring_.setRefreshRequest([poster = poster_] { poster->request(); });
}

TraceRefresh::~TraceRefresh() {
  detach();
}

void TraceRefresh::detach() {
  if (detached_) return;
  detached_ = true;
  ring_.setRefreshRequest(nullptr);
  std::lock_guard guard(poster_->lock);
  poster_->owner = nullptr;
}

void TraceRefresh::request() {
  poster_->request();
}

void TraceRefresh::setShown(bool shown) {
  poster_->shown = shown;
}

void TraceRefresh::UmTraceRefresh() {
  // The count before the increment decides: 0, 20 and 40 refresh at once, so the very first
  // request does not wait.
  if (requests_++ % kTraceRefreshEveryNth == 0) {
    view_.killWindowTimer(kTraceRefreshTimer);
    refresh();
  } else {
    view_.setWindowTimer(kTraceRefreshTimer, kTraceRefreshDelayMs);
  }
}

void TraceRefresh::OnTimer(int id) {
  if (id != kTraceRefreshTimer) return;
  view_.killWindowTimer(kTraceRefreshTimer);
  refresh();
}

void TraceRefresh::refresh() {
  // Cleared before the count is read: a line written after this posts anew.
  poster_->pending = false;
  const int32_t rows = ring_.rowCount();
  ++refreshes_;
  view_.setRowCount(rows);
  // An empty trace gives max(-1, 0), which is row 0.
  view_.ensureRowVisible(std::max(rows - 1, 0));
}

}  // namespace app
