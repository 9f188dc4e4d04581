// tavrel-isp results stats: a shift's figures over the journal (counts,
// yield, first-pass yield, what fails most, pace, run times) for a line
// lead, as an aligned block or one JSON object.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/results_command.h"

namespace cli {

struct ResultsStatsOptions {
  JournalSelection selection;
  std::string station;  // the shop-floor station code of the rows
  bool json = false;
};

// `stats` under the `results` command, which must be given no option of its own then.
CLI::App* addResultsStatsCommand(CLI::App& results, ResultsStatsOptions& options);
int runResultsStats(const ResultsStatsOptions& options);

}  // namespace cli
