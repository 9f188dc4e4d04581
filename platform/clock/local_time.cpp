/*
 * Converts between a moment and the calendar fields of a time zone, in both directions. The
 * machine's zone goes through the C library, which knows its clock changes. A fixed offset is
 * worked out with chrono calendar arithmetic alone, so its figures do not depend on the machine's
 * setting.
 */
#include "platform/clock/local_time.h"

#include <ctime>

namespace platform {
namespace {

class MachineTimeZone final : public TimeZone {
 public:
  LocalTime local(WallTime moment) const override {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm fields{};
#ifdef _WIN32
    localtime_s(&fields, &seconds);
#else
    localtime_r(&seconds, &fields);
#endif
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
            fields.tm_min};
  }

  WallTime moment(const LocalTime& time) const override {
    std::tm fields{};
    // The C library counts years from 1900 and months from 0, so March 2024 is stored as 124 and
    // 2.
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_isdst = -1;  // whatever holds on that day
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
  }
};

}  // namespace

LocalTime FixedOffsetZone::local(WallTime moment) const {
  using namespace std::chrono;
  // Rounding down rather than towards zero keeps moments before 1970 right: 30 seconds before the
  // epoch at offset 0 gives minute -1, then day -1 and 23:59.
  const auto shifted = floor<minutes>(moment) + offset_;
  const auto day = floor<days>(shifted);
  const year_month_day date(day);
  const hh_mm_ss clock(shifted - day);
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count())};
}

WallTime FixedOffsetZone::moment(const LocalTime& time) const {
  using namespace std::chrono;
  // Months and days counted on from the year's first day, so that they roll over.
  const sys_days firstOfMonth{year_month_day(year(time.year) / January / 1) + months(time.month - 1)};
  // Day 0 of March 2024 steps back to 29 February. The offset comes off last: at +60 minutes,
  // 00:30 is 23:30 UTC of the day before.
  return firstOfMonth + days(time.day - 1) + hours(time.hour) + minutes(time.minute) - offset_;
}

const TimeZone& machineTimeZone() {
  static const MachineTimeZone zone;
  return zone;
}

}  // namespace platform
