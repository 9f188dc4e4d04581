/*
 * Keeps the latest notice and pending count under one mutex, while one thread at a time draws both
 * as a single line.
 */
#include "station/station_status.h"

namespace station {

std::string pendingRowsText(int rows) {
  return rows == 1 ? "1 result row waits for the shop-floor service"
                   : std::to_string(rows) + " result rows wait for the shop-floor service";
}

void StationStatus::show(const std::string& notice, Tone tone) {
  {
    std::lock_guard lock(mutex_);
    notice_ = notice;
    tone_ = tone;
  }
  redraw();
}

void StationStatus::setPending(int rows) {
  {
    std::lock_guard lock(mutex_);
    if (rows == pending_) return;
    pending_ = rows;
  }
  redraw();
}

void StationStatus::redraw() {
  std::unique_lock lock(mutex_);
  changed_ = true;
  if (drawing_) return;
  drawing_ = true;
  while (changed_) {
    changed_ = false;
    std::string text = notice_;
    if (pending_ > 0) text += (text.empty() ? "" : "  |  ") + pendingRowsText(pending_);
    const Tone tone = tone_;
    // The lock is off during the view call so that show and setPending can store a change
    // meanwhile; changed_ then sends the loop round again.
    lock.unlock();
    view_.showStatusLine(text, tone);
    lock.lock();
  }
  drawing_ = false;
}

}  // namespace station
