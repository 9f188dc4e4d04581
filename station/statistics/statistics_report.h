// What the statistics window shows of a shift, decided here so that every
// front end (and a test) gets the same figures, bars and labels: the
// headline figures, units per hour as passed and failed, the failures'
// Pareto by error code and by defect code, and the run-time distribution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/journal/journal_stats.h"
#include "platform/clock/local_time.h"

namespace station {

struct Figure {
  std::string name;   // "Yield"
  std::string value;  // "97.5 %"
};

struct HourBar {
  std::string label;  // the hour's local start, "06:00"
  int64_t passed = 0;
  int64_t failed = 0;
};

// A failure cause, most frequent first, with the running share of all
// failures of its kind that it and the causes before it make up.
struct ParetoBar {
  std::string code;  // "19", "MT01"
  std::string text;
  int64_t count = 0;
  double cumulativePercent = 0.0;
};

struct RunTimeBar {
  std::string label;  // "8-10 s"
  int64_t runs = 0;
};

// A shift: which one, and the moment the figures were read.
struct ShiftPeriod {
  platform::WallTime start;
  platform::WallTime now;
};

struct StatisticsReport {
  std::string title;       // "Shift from 06:00, 2026-12-16"
  std::string shiftStamp;  // the same start for a file name, "2026-12-16 0600"
  std::string problem;     // the journal could not be read; nothing else is set then
  std::vector<Figure> figures;
  std::vector<HourBar> hours;  // every hour from the shift's start to now, empty ones too
  std::vector<ParetoBar> errorCodes;
  std::vector<ParetoBar> defectCodes;
  std::vector<RunTimeBar> runTimes;
};

StatisticsReport buildStatisticsReport(const app::JournalStats& stats, const ShiftPeriod& shift,
                                       const platform::TimeZone& zone);

// The report as CSV (CRLF lines) for a spreadsheet: a header, then rows of
// "section,item,value,passed,failed"; passed and failed only for the hours.
std::string statisticsCsv(const StatisticsReport& report);

// The leading causes of a Pareto in words, a line each, most frequent first:
// "25: Get User Code CheckSum : Data Verify Failed!! (8)". A code alone tells a
// line lead little.
inline constexpr std::size_t kNamedCauses = 3;
std::string leadingCauses(const std::vector<ParetoBar>& bars);

// "118 passed, 2 failed, yield 98.3 %", or "no units yet".
std::string countsText(const app::JournalStats& stats);

}  // namespace station
