#include <cstdio>

#include "app/journal/journal.h"

namespace app {

std::string utcText(std::chrono::system_clock::time_point time) {
  // The calendar of <chrono>: the same on every system, and no C library
  // call that differs between them (gmtime_r is POSIX's).
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(std::chrono::floor<std::chrono::milliseconds>(time - day));
  char text[80];  // room for any int the compiler can imagine in each field
  std::snprintf(
      text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

std::string utcNowText() {
  return utcText(std::chrono::system_clock::now());
}

}  // namespace app
