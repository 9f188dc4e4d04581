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
  // Units per hour between the first and the last start; nullopt with fewer
  // than two runs or no time between them.
  std::optional<double> unitsPerHour;
  // Nearest-rank percentiles of the runs' durations; nullopt without rows.
  std::optional<int64_t> medianRunMs;
  std::optional<int64_t> p95RunMs;
};

// passed / units as a percentage; nullopt when there are no units.
std::optional<double> yieldPercent(int64_t passed, int64_t units);

}  // namespace app
