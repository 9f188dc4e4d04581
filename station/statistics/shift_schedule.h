// When the line's shifts begin ([Station] ShiftStarts), and so which runs
// belong to the shift that is on now.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/clock/local_time.h"

namespace station {

class ShiftSchedule {
 public:
  // One shift a day, from midnight.
  ShiftSchedule() = default;
  // Times of day as "06:00,14:00,22:00" (24-hour, any order, spaces
  // allowed); nullopt when an entry is not such a time or there is none.
  static std::optional<ShiftSchedule> parse(const std::string& text);

  // The start of the shift `now` falls in: the latest start at or before it,
  // which before today's first start is yesterday's last.
  platform::WallTime shiftStart(platform::WallTime now, const platform::TimeZone& zone) const;
  // The start as its time of day, "06:00".
  static std::string clockText(const platform::LocalTime& time);

 private:
  explicit ShiftSchedule(std::vector<int> startMinutes) : startMinutes_(std::move(startMinutes)) {}
  std::vector<int> startMinutes_{0};  // minutes after midnight, ascending
};

}  // namespace station
