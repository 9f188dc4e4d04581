// Wall-clock time as people on the line read it: the machine's time zone,
// for what is set as a time of day (the shifts' start times).
#pragma once

#include <chrono>

namespace platform {

using WallTime = std::chrono::system_clock::time_point;

// A date and a time of day in some time zone; fields as people count them
// (month 1 to 12). A day or month out of range rolls over (day 0 is the
// last day of the month before).
struct LocalTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // The date and time of day `moment` is here (seconds dropped).
  virtual LocalTime local(WallTime moment) const = 0;
  // The moment `time` names here. A time a clock change skips or repeats is
  // the system's choice of the two.
  virtual WallTime moment(const LocalTime& time) const = 0;
};

// The time zone this machine is set to (TZ, or the system's setting).
const TimeZone& machineTimeZone();

// A zone `offset` ahead of UTC all year, with no clock changes: for figures
// that must not depend on the machine (tests, the README's pictures).
class FixedOffsetZone final : public TimeZone {
 public:
  explicit FixedOffsetZone(std::chrono::minutes offset) : offset_(offset) {}
  LocalTime local(WallTime moment) const override;
  WallTime moment(const LocalTime& time) const override;

 private:
  std::chrono::minutes offset_;
};

}  // namespace platform
