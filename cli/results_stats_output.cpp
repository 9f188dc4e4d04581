/*
 * Formats one JournalStats as an aligned block for people or as one JSON object. Both take the
 * yields from app::yieldPercent() and show rates to one decimal, so their figures agree. A figure
 * that is absent becomes words in the text and null in JSON, never a zero. The run time bins and
 * the first and last start times appear in JSON only.
 */
#include "cli/results_stats_output.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "cli/json_schema.h"
#include "cli/results_output.h"

namespace cli {
namespace {

constexpr const char* kNotAvailable = "not available";

// The figure as the text shows it: one decimal.
std::optional<double> rounded(std::optional<double> value) {
  // An absent figure stays absent. 66.666 becomes 666.66, rounds to 667 and gives 66.7.
  if (!value) return std::nullopt;
  return std::round(*value * 10.0) / 10.0;
}

std::string percentText(int64_t passed, int64_t units) {
  // yieldPercent() may have no answer, which is shown as "not available (no runs)" and not as 0 %.
  const auto percent = app::yieldPercent(passed, units);
  return percent ? app::oneDecimal(*percent) + " %" : std::string(kNotAvailable) + " (no runs)";
}

std::string window(const StatsHeading& heading) {
  // With both bounds the text reads "from A before B (UTC)", with one only its own half. "before"
  // is meant literally: a run that starts at the upper bound is outside.
  if (heading.since.empty() && heading.until.empty()) return "any time";
  std::string text;
  if (!heading.since.empty()) text = "from " + heading.since;
  if (!heading.until.empty())
    text += (text.empty() ? "" : " ") + std::string("before ") + heading.until;
  return text + " (UTC)";
}

// "Failures by ... code" and a line per code: count, code, text.
template <typename Code>
std::string failureBlock(const char* title, const std::vector<app::FailureCount<Code>>& counts) {
  std::string text = std::string("Failures by ") + title + "\n";
  if (counts.empty()) return text + "  none\n";
  // The empty first cell of each line makes a column of width 0, which alignedLines() pads with
  // two spaces: that is the indent, the same as that of "  none".
  std::vector<std::vector<std::string>> lines;
  for (const auto& count : counts)
    lines.push_back(
        {"", std::to_string(count.count), app::codeText(count.code), oneLine(count.text)});
  return text + alignedLines(lines);
}

template <typename Code>
nlohmann::json failureArray(const std::vector<app::FailureCount<Code>>& counts) {
  // Starts as an explicit array, so that no failures gives [] and not null. The text goes in
  // without oneLine(), because JSON escapes line ends itself.
  nlohmann::json array = nlohmann::json::array();
  for (const auto& count : counts)
    array.push_back({{"code", count.code}, {"text", count.text}, {"count", count.count}});
  return array;
}

nlohmann::json hourArray(const std::vector<app::HourCount>& hours) {
  nlohmann::json array = nlohmann::json::array();
  // Hours go out in the order and number received; nothing is filled in for an hour that is not in
  // the list.
  for (const app::HourCount& hour : hours)
    array.push_back(
        {{"hour", hour.hourStartedAt}, {"passed", hour.passed}, {"failed", hour.failed}});
  return array;
}

nlohmann::json binArray(const std::vector<app::RunTimeBin>& bins) {
  nlohmann::json array = nlohmann::json::array();
  for (const app::RunTimeBin& bin : bins)
    array.push_back({{"from_ms", bin.fromMs}, {"to_ms", bin.toMs}, {"runs", bin.runs}});
  return array;
}

template <typename Value>
nlohmann::json orNull(const std::optional<Value>& value) {
  // Both branches are made JSON values, since the conditional needs one common type. A present 0
  // stays 0.
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// "Units by hour (UTC)" and a line per hour with runs: its start, passed, failed.
std::string hourBlock(const std::vector<app::HourCount>& hours) {
  std::string text = "Units by hour (UTC)\n";
  if (hours.empty()) return text + "  none\n";
  std::vector<std::vector<std::string>> lines;
  // The start has to hold at least 11 characters, or the second substr() throws. Position 10 is
  // the "T", which the space replaces; 11 to 15 are hours and minutes.
  for (const app::HourCount& hour : hours) {
    // "2026-12-16T08:00:00.000Z" as "2026-12-16 08:00".
    const std::string start =
        hour.hourStartedAt.substr(0, 10) + " " + hour.hourStartedAt.substr(11, 5);
    lines.push_back({"", start, std::to_string(hour.passed) + " passed",
                     std::to_string(hour.failed) + " failed"});
  }
  return text + alignedLines(lines);
}

}  // namespace

std::string statsText(const app::JournalStats& stats, const StatsHeading& heading) {
  // Heading and figures end up in this one list, so a single alignedLines() call lines up their
  // values; the blocks that follow are aligned each by itself.
  std::vector<std::vector<std::string>> lines = {{"Journal", heading.journal},
                                                 {"Runs started", window(heading)}};
  if (!heading.station.empty()) lines.push_back({"Station", heading.station});
  // Run times are whole milliseconds: the text shows them in seconds, while the JSON keeps them as
  // they are.
  const auto runTime = [](const std::optional<int64_t>& ms) {
    return ms ? secondsText(*ms) : std::string(kNotAvailable);
  };
  const std::vector<std::vector<std::string>> figures = {
      {"Units", std::to_string(stats.units)},
      {"Passed", std::to_string(stats.passed)},
      {"Failed", std::to_string(stats.failed)},
      {"Yield", percentText(stats.passed, stats.units)},
      {"First-pass yield", percentText(stats.firstPassPassed, stats.firstPassUnits) + "  (" +
                               std::to_string(stats.firstPassPassed) + " of " +
                               std::to_string(stats.firstPassUnits) + " units)"},
      {"Units per hour", stats.unitsPerHour ? app::oneDecimal(*stats.unitsPerHour)
                                            : std::string(kNotAvailable) +
                                                  " (fewer than two runs, or no time between)"},
      {"Run time, median", runTime(stats.medianRunMs)},
      {"Run time, 95th %", runTime(stats.p95RunMs)},
  };
  lines.insert(lines.end(), figures.begin(), figures.end());
  // alignedLines() already ends its last line, so the extra line end leaves one blank line before
  // the failures.
  return alignedLines(lines) + "\n" + failureBlock("error code", stats.failuresByError) +
         failureBlock("defect code", stats.failuresByDefect) + hourBlock(stats.unitsByHour);
}

std::string statsJson(const app::JournalStats& stats) {
  // Start times are plain strings and not optionals, so here an empty one stands for "none" and
  // becomes null.
  const auto optionalText = [](const std::string& text) {
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
  };
  // Rates are rounded but counts are not, so a reader who needs an exact yield can work it out
  // from the passed and unit counts beside it.
  const nlohmann::json object = {
      {"schema_version", kJsonSchemaVersion},
      {"units", stats.units},
      {"passed", stats.passed},
      {"failed", stats.failed},
      {"yield_percent", orNull(rounded(app::yieldPercent(stats.passed, stats.units)))},
      {"first_pass_units", stats.firstPassUnits},
      {"first_pass_passed", stats.firstPassPassed},
      {"first_pass_yield_percent",
       orNull(rounded(app::yieldPercent(stats.firstPassPassed, stats.firstPassUnits)))},
      {"failures_by_error_code", failureArray(stats.failuresByError)},
      {"failures_by_defect_code", failureArray(stats.failuresByDefect)},
      {"first_started_at", optionalText(stats.firstStartedAt)},
      {"last_started_at", optionalText(stats.lastStartedAt)},
      {"units_per_hour", orNull(rounded(stats.unitsPerHour))},
      {"median_run_ms", orNull(stats.medianRunMs)},
      {"p95_run_ms", orNull(stats.p95RunMs)},
      {"units_by_hour", hourArray(stats.unitsByHour)},
      {"run_time_bins", binArray(stats.runTimeBins)},
  };
  // Replace: a text with a byte that is no UTF-8 must not stop the output.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace cli
