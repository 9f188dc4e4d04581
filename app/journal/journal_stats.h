// A shift's figures over the journal: counts, yield, first-pass yield, what
// fails most, pace and run times. Computed by SQL inside the file, so a
// journal of millions of rows costs no more memory than an empty one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Failures sharing an error code (the engine's) or a defect code (the
// shop-floor's), with the text of the latest such row.
template <typename Code>
struct FailureCount {
  Code code{};
  std::string text;
  int64_t count = 0;
};

// One hour's runs (hours of UTC, which are the local hours wherever the
// offset is whole hours).
struct HourCount {
  std::string hourStartedAt;  // "2026-12-16T06:00:00.000Z"
  int64_t passed = 0;
  int64_t failed = 0;
};

// Runs that took fromMs <= duration < toMs.
struct RunTimeBin {
  int64_t fromMs = 0;
  int64_t toMs = 0;
  int64_t runs = 0;
};

// The most bins the run-time distribution is cut into.
inline constexpr int64_t kMostRunTimeBins = 12;

struct JournalStats {
  int64_t units = 0;  // rows
  int64_t passed = 0;
  int64_t failed = 0;
  // Units for the first-pass yield: each barcode once, and each row without
  // a barcode on its own; "passed" when the unit's first run in the window passed.
  int64_t firstPassUnits = 0;
  int64_t firstPassPassed = 0;
  // Most frequent first, ties by code. Failures without a defect code are
  // not in `failuresByDefect`.
  std::vector<FailureCount<int>> failuresByError;
  std::vector<FailureCount<std::string>> failuresByDefect;
  std::string firstStartedAt;  // empty without rows
  std::string lastStartedAt;
  // The pace: starts per hour from the first to the last start, i.e. (units -
  // 1) over those hours; nullopt with fewer than two runs or no time between them.
  std::optional<double> unitsPerHour;
  // Nearest-rank percentiles of the runs' durations; nullopt without rows.
  std::optional<int64_t> medianRunMs;
  std::optional<int64_t> p95RunMs;
  // Hours with runs, oldest first.
  std::vector<HourCount> unitsByHour;
  // The run times' distribution from the shortest run's bin to the longest's,
  // empty bins included; bins of one round width (1, 2 or 5 times a power of 10 ms).
  std::vector<RunTimeBin> runTimeBins;
};

// The width of the run-time bins for runs from `shortestMs` to `longestMs`:
// the smallest round width that needs no more than kMostRunTimeBins bins.
int64_t runTimeBinWidth(int64_t shortestMs, int64_t longestMs);

// passed / units as a percentage; nullopt when there are no units.
std::optional<double> yieldPercent(int64_t passed, int64_t units);

// A figure as the reports show it: one decimal ("97.5").
std::string oneDecimal(double value);

// A failure's code as text: the engine's number ("19"), the shop floor's as it is ("MT01").
std::string codeText(int code);
const std::string& codeText(const std::string& code);

}  // namespace app
