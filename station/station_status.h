// The station's status line under the banner: one notice (why a run cannot
// start, why the last unit failed, a barcode under check or refused) and how
// many result rows wait for the shop-floor service.
#pragma once

#include <mutex>
#include <string>

#include "app/main_dialog/main_window_view.h"

namespace station {

class StationStatus {
 public:
  using Tone = app::StatusTone;

  explicit StationStatus(app::MainWindowView& view) : view_(view) {}

  // From any thread: the run's thread shows notices, the window thread the count.
  void show(const std::string& notice, Tone tone);
  void clear() { show("", Tone::Plain); }
  void setPending(int rows);

 private:
  // Draws until the line shows the latest state. A change made while another
  // thread draws is left to that thread, which draws again: no draw composed
  // before a change can land after it, and no thread waits for another's draw
  // (one may be waiting for the window thread).
  void redraw();

  app::MainWindowView& view_;
  mutable std::mutex mutex_;
  std::string notice_;
  Tone tone_ = Tone::Plain;
  int pending_ = 0;
  bool drawing_ = false;
  bool changed_ = false;
};

// "1 result row waits" or "N result rows wait" for the shop-floor service.
std::string pendingRowsText(int rows);

}  // namespace station
