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

  void show(const std::string& notice, Tone tone);
  void clear() { show("", Tone::Plain); }
  void setPending(int rows);

 private:
  void render(const std::string& notice, Tone tone, int pending);

  app::MainWindowView& view_;
  mutable std::mutex mutex_;
  std::string notice_;
  Tone tone_ = Tone::Plain;
  int pending_ = 0;
};

// "1 result row waits" or "N result rows wait" for the shop-floor service.
std::string pendingRowsText(int rows);

}  // namespace station
