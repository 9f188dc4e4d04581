// tavrel-isp results stats: a shift's figures over the journal (counts,
// yield, first-pass yield, what fails most, pace, run times) for a line
// lead, as an aligned block or one JSON object.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/journal_options.h"
#include "cli/target_options.h"

namespace cli {

struct ResultsStatsOptions {
  TargetOptions target;  // --config: the program folder, and so the journal
  JournalOptions journal;
  std::string since;  // UTC, a prefix of the journal's time stamps
  std::string until;
  std::string station;  // the shop-floor station code of the rows
  bool json = false;
};

// `stats` under the `results` command, which must be given no option of its own then.
CLI::App* addResultsStatsCommand(CLI::App& results, ResultsStatsOptions& options);
int runResultsStats(const ResultsStatsOptions& options);

}  // namespace cli
