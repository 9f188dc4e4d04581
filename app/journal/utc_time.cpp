#include <time.h>

#include <cstdio>

#include "app/journal/journal.h"

namespace app {

std::string utcText(std::chrono::system_clock::time_point time) {
  const auto sinceEpoch = time.time_since_epoch();
  const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const auto millisecond =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - wholeSeconds).count();
  const auto epochSeconds = static_cast<time_t>(wholeSeconds.count());
  tm utc{};
  gmtime_r(&epochSeconds, &utc);
  char text[80];  // room for any int the compiler can imagine in each field
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millisecond));
  return text;
}

std::string utcNowText() {
  return utcText(std::chrono::system_clock::now());
}

}  // namespace app
