// Keeps the debug window's list up to date with the trace without flooding
// the window thread. Writers on any thread only ask whether the window is
// shown and post a refresh (UmTraceRefresh) to the window thread; on the window thread every 20th
// request refreshes at once and the others 20 ms after the last one (timer 1).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/debug_window/debug_window_view.h"
#include "diag/trace_ring.h"

namespace app {

inline constexpr int kTraceRefreshTimer = 1;
inline constexpr int kTraceRefreshDelayMs = 20;
inline constexpr uint32_t kTraceRefreshEveryNth = 20;

class TraceRefresh {
 public:
  // Installs itself as the ring's refresh request until detach().
  TraceRefresh(diag::TraceRing& ring, DebugWindowView& view, PostToWindowThread post);
  ~TraceRefresh();
  TraceRefresh(const TraceRefresh&) = delete;
  TraceRefresh& operator=(const TraceRefresh&) = delete;

  // Any thread: posts UmTraceRefresh if the window is shown and no request
  // is on its way yet.
  void request();
  // Window thread.
  void setShown(bool shown);
  void UmTraceRefresh();
  void OnTimer(int id);
  // Tells the list the row count and scrolls to the last row.
  void refresh();
  // Writers stop posting; a request already being posted completes first.
  void detach();

  uint32_t requestsReceived() const { return requests_; }
  uint32_t refreshes() const { return refreshes_; }

 private:
  // Shared with the ring's callback and the posted refreshes, so that a
  // writer or a refresh still holding it after detach() finds no owner
  // instead of a destroyed one.
  struct Poster : std::enable_shared_from_this<Poster> {
    Poster(TraceRefresh& owner, PostToWindowThread post) : owner(&owner), post(std::move(post)) {}
    void request();

    std::mutex lock;
    TraceRefresh* owner;  // null once detached
    PostToWindowThread post;
    std::atomic<bool> shown{false};
    // One request at a time is enough: the refresh reads the row count when it
    // runs, so it covers every line written before it. Without this a burst of
    // lines would queue one message per line.
    std::atomic<bool> pending{false};
  };

  diag::TraceRing& ring_;
  DebugWindowView& view_;
  std::shared_ptr<Poster> poster_;
  uint32_t requests_ = 0;  // window thread only
  uint32_t refreshes_ = 0;
  bool detached_ = false;
};

}  // namespace app
