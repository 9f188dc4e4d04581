/*
 * Turns a list of times of day into sorted minutes after midnight and finds the latest such start
 * at or before a given moment. Parsing is all or nothing: one bad entry rejects the list.
 */
#include "station/statistics/shift_schedule.h"

#include <algorithm>
#include <cstdio>

namespace station {
namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "6:00" or "06:00" as minutes after midnight; nullopt for anything else.
std::optional<int> minutesOf(const std::string& entry) {
  const auto colon = entry.find(':');
  // The colon's place fixes the length: "6:00" has it at 1 and so needs size 4, while "6:0" fails.
  if (colon == std::string::npos || colon == 0 || colon > 2 || entry.size() != colon + 3)
    return std::nullopt;
  const auto digits = [](const std::string& part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string hours = entry.substr(0, colon);
  const std::string minutes = entry.substr(colon + 1);
  // Checked before std::stoi, which would throw on letters and accept a sign.
  if (!digits(hours) || !digits(minutes)) return std::nullopt;
  const int hour = std::stoi(hours);
  const int minute = std::stoi(minutes);
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

}  // namespace

std::optional<ShiftSchedule> ShiftSchedule::parse(const std::string& text) {
  std::vector<int> starts;
  // Every entry between commas counts: "06:00," has an empty one, which is no time.
  for (std::size_t begin = 0;;) {
    const std::size_t comma = text.find(',', begin);
    // For the last entry comma is npos, and the huge count makes substr take the rest of the text.
    const auto minutes = minutesOf(trimmed(text.substr(begin, comma - begin)));
    if (!minutes) return std::nullopt;
    starts.push_back(*minutes);
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  std::sort(starts.begin(), starts.end());
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return ShiftSchedule(std::move(starts));
}

platform::WallTime ShiftSchedule::shiftStart(platform::WallTime now,
                                             const platform::TimeZone& zone) const {
  const platform::LocalTime today = zone.local(now);
  platform::WallTime start{};
  // With starts at 06:00, 14:00 and 22:00 and now at 05:00, today's three are all later, so offset
  // -1 gives yesterday's 22:00. On the first of a month this hands zone.moment day 0.
  for (const int dayOffset : {0, -1}) {
    for (auto minutes = startMinutes_.rbegin(); minutes != startMinutes_.rend(); ++minutes) {
      start = zone.moment(
          {today.year, today.month, today.day + dayOffset, *minutes / 60, *minutes % 60});
      if (start <= now) return start;
    }
  }
  return start;  // a clock change moved yesterday's last start past now: the earliest one seen
}

std::string ShiftSchedule::clockText(const platform::LocalTime& time) {
  char text[16];
  // The remainders bound the width of both numbers; buildStatisticsReport cuts the digits out of
  // this HH:MM by position.
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 100, time.minute % 100);
  return text;
}

}  // namespace station
