#include "station/station_status.h"

namespace station {

std::string pendingRowsText(int rows) {
  return rows == 1 ? "1 result row waits for the shop-floor service"
                   : std::to_string(rows) + " result rows wait for the shop-floor service";
}

void StationStatus::show(const std::string& notice, Tone tone) {
  std::unique_lock lock(mutex_);
  notice_ = notice;
  tone_ = tone;
  const int pending = pending_;
  lock.unlock();
  render(notice, tone, pending);
}

void StationStatus::setPending(int rows) {
  std::unique_lock lock(mutex_);
  if (rows == pending_) return;
  pending_ = rows;
  const std::string notice = notice_;
  const Tone tone = tone_;
  lock.unlock();
  render(notice, tone, rows);
}

void StationStatus::render(const std::string& notice, Tone tone, int pending) {
  std::string text = notice;
  if (pending > 0) text += (text.empty() ? "" : "  |  ") + pendingRowsText(pending);
  view_.showStatusLine(text, tone);
}

}  // namespace station
