/*
 * Turns the journal's figures for a shift into finished texts and bars, so that a front end has
 * nothing left to compute. buildStatisticsReport assembles the report from the helpers above it;
 * statisticsCsv and leadingCauses then work from those finished parts alone, while countsText goes
 * straight from the journal's figures to words. The functions share no state.
 */
#include "station/statistics/statistics_report.h"

#include <cstdio>
#include <map>

#include "app/journal/csv_cell.h"
#include "app/journal/journal.h"
#include "station/statistics/shift_schedule.h"

namespace station {
namespace {

constexpr const char* kNotAvailable = "n/a";

// Reads "n/a" when yieldPercent gives no value, so a missing yield is not mistaken for 0 %.
std::string percentText(int64_t part, int64_t whole) {
  const auto percent = app::yieldPercent(part, whole);
  return percent ? app::oneDecimal(*percent) + " %" : kNotAvailable;
}

// Takes milliseconds: 12000 is shown as 12 seconds with one decimal, and a missing time as "n/a".
std::string secondsText(const std::optional<int64_t>& ms) {
  return ms ? app::oneDecimal(static_cast<double>(*ms) / 1000.0) + " s" : kNotAvailable;
}

std::string dateText(const platform::LocalTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month % 100, time.day % 100);
  return text;
}

// The two yields have different bases: one divides by all units, the other by firstPassUnits.
std::vector<Figure> figuresOf(const app::JournalStats& stats) {
  return {
      {"Units", std::to_string(stats.units)},
      {"Passed", std::to_string(stats.passed)},
      {"Failed", std::to_string(stats.failed)},
      {"Yield", percentText(stats.passed, stats.units)},
      {"First-pass yield", percentText(stats.firstPassPassed, stats.firstPassUnits)},
      {"Units per hour", stats.unitsPerHour ? app::oneDecimal(*stats.unitsPerHour) : kNotAvailable},
      {"Median run time", secondsText(stats.medianRunMs)},
      {"95th percentile", secondsText(stats.p95RunMs)},
  };
}

// Every hour from the one the shift starts in to the one now is in, with
// the journal's counts of the hours that had runs.
std::vector<HourBar> hourBars(const app::JournalStats& stats, const ShiftPeriod& shift,
                              const platform::TimeZone& zone) {
  // The map points into stats.unitsByHour, which stays in place for the whole call.
  std::map<std::string, const app::HourCount*> counted;  // by "2026-12-16T06"
  // Thirteen characters reach through the hour, so minutes and seconds play no part in matching
  // the journal's hours with those of the loop below.
  for (const app::HourCount& hour : stats.unitsByHour)
    counted[hour.hourStartedAt.substr(0, 13)] = &hour;
  std::vector<HourBar> bars;
  using std::chrono::hours;
  // The steps are whole UTC hours and only the label is local. In a zone a whole number of hours
  // from UTC, a shift from 06:30 read at 08:10 gets the bars 06:00, 07:00 and 08:00. When the
  // clocks change, a label may repeat or be skipped, but the bars still match their counts.
  for (auto hour = std::chrono::floor<hours>(shift.start); hour <= shift.now; hour += hours(1)) {
    HourBar bar{ShiftSchedule::clockText(zone.local(hour)), 0, 0};
    // An hour the journal does not list keeps its zeros and still gets a bar.
    if (const auto found = counted.find(app::utcText(hour).substr(0, 13)); found != counted.end()) {
      bar.passed = found->second->passed;
      bar.failed = found->second->failed;
    }
    bars.push_back(bar);
  }
  return bars;
}

// Counts of 5, 3 and 2 total 10 and give running shares of 50, 80 and 100 percent. The order is
// taken as it comes, so the input must already be sorted, most frequent first. An empty list never
// reaches the division.
template <typename Code>
std::vector<ParetoBar> paretoOf(const std::vector<app::FailureCount<Code>>& counts) {
  int64_t total = 0;
  for (const auto& count : counts) total += count.count;
  std::vector<ParetoBar> bars;
  int64_t running = 0;
  for (const auto& count : counts) {
    running += count.count;
    bars.push_back({app::codeText(count.code), count.text, count.count,
                    100.0 * static_cast<double>(running) / static_cast<double>(total)});
  }
  return bars;
}

// The text on one line: line ends, tabs and runs of blanks as one space.
std::string folded(const std::string& text) {
  // A blank is added only after a non-blank character, which drops leading blanks and shortens
  // runs: " a \r\n b " becomes "a b".
  std::string line;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  // At most one blank can be left at the end, so one pop is enough.
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// A bin's bounds in the unit its width reads best in: "8-10 s", "8.2-8.4 s", "850-860 ms".
std::string binLabel(const app::RunTimeBin& bin) {
  const int64_t width = bin.toMs - bin.fromMs;
  const auto bounds = [&bin](const char* format, double divisor, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(bin.fromMs) / divisor,
                  static_cast<double>(bin.toMs) / divisor);
    return std::string(text) + unit;
  };
  // The order matters, since a width of 2000 also divides by 100 and would read "8.0-10.0 s". Only
  // the width is tested, so the labels are exact when the bounds are multiples of it.
  if (width % 1000 == 0) return bounds("%.0f-%.0f", 1000.0, " s");
  if (width % 100 == 0) return bounds("%.1f-%.1f", 1000.0, " s");
  return bounds("%.0f-%.0f", 1.0, " ms");
}

}  // namespace

StatisticsReport buildStatisticsReport(const app::JournalStats& stats, const ShiftPeriod& shift,
                                       const platform::TimeZone& zone) {
  StatisticsReport report;
  const platform::LocalTime start = zone.local(shift.start);
  const std::string clock = ShiftSchedule::clockText(start);
  report.title = "Shift from " + clock + ", " + dateText(start);
  // Cuts the colon out of "06:00" to give "0600", as Windows file names cannot hold one.
  report.shiftStamp = dateText(start) + " " + clock.substr(0, 2) + clock.substr(3, 2);
  report.figures = figuresOf(stats);
  report.hours = hourBars(stats, shift, zone);
  // Error codes and defect codes are totalled apart, so each list's shares run up to 100 percent
  // on their own.
  report.errorCodes = paretoOf(stats.failuresByError);
  report.defectCodes = paretoOf(stats.failuresByDefect);
  for (const app::RunTimeBin& bin : stats.runTimeBins)
    report.runTimes.push_back({binLabel(bin), bin.runs});
  return report;
}

std::string statisticsCsv(const StatisticsReport& report) {
  std::string text = "section,item,value,passed,failed\r\n";
  const auto row = [&text](const std::string& section, const std::string& item,
                           const std::string& value, const std::string& passed = "",
                           const std::string& failed = "") {
    // passed and failed skip csvCell because callers give only digits or nothing. Left empty they
    // still keep their commas, so each row has five fields.
    text += app::csvCell(section) + "," + app::csvCell(item) + "," + app::csvCell(value) + "," +
            passed + "," + failed + "\r\n";
  };
  row("shift", "title", report.title);
  for (const Figure& figure : report.figures) row("figures", figure.name, figure.value);
  // The value column is the sum: 10 passed and 2 failed give 12, 10, 2.
  for (const HourBar& hour : report.hours)
    row("units per hour", hour.label, std::to_string(hour.passed + hour.failed),
        std::to_string(hour.passed), std::to_string(hour.failed));
  for (const ParetoBar& bar : report.errorCodes)
    row("failures by error code", bar.code + " " + bar.text, std::to_string(bar.count));
  for (const ParetoBar& bar : report.defectCodes)
    row("failures by defect code", bar.code + " " + bar.text, std::to_string(bar.count));
  for (const RunTimeBar& bar : report.runTimes)
    row("run time", bar.label, std::to_string(bar.runs));
  return text;
}

std::string leadingCauses(const std::vector<ParetoBar>& bars) {
  std::string lines;
  for (std::size_t index = 0; index < bars.size() && index < kNamedCauses; ++index) {
    // The line end goes before each cause but the first, so the text has none at its end. folded
    // keeps a cause's own line ends from splitting its line.
    if (index > 0) lines += '\n';
    lines += bars[index].code + ": " + folded(bars[index].text) + " (" +
             std::to_string(bars[index].count) + ")";
  }
  return lines;
}

std::string countsText(const app::JournalStats& stats) {
  // Returns before the yield, which has no meaning without units.
  if (stats.units == 0) return "no units yet";
  return std::to_string(stats.passed) + " passed, " + std::to_string(stats.failed) +
         " failed, yield " + percentText(stats.passed, stats.units);
}

}  // namespace station
