// tavrel-isp results: the journalled runs, newest first, as a table for
// people, CSV for a spreadsheet, or JSON for scripts.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/journal_options.h"
#include "cli/target_options.h"

namespace cli {

struct ResultsOptions {
  TargetOptions target;  // --config: the program folder, and so the journal
  JournalOptions journal;
  std::string since;  // UTC, a prefix of the journal's time stamps
  std::string until;
  std::string barcode;
  int limit = 0;
  bool pending = false;
  bool csv = false;
  bool json = false;
};

CLI::App* addResultsCommand(CLI::App& app, ResultsOptions& options);
int runResults(const ResultsOptions& options);

}  // namespace cli
