/*
 * Defines `results stats` and prints figures for the runs in a window. It shares the selection
 * options and the opening of the journal with `results`, then asks the journal for one
 * JournalStats and passes that to the JSON or the text formatter.
 */
#include "cli/results_stats_command.h"

#include <cstdio>

#include "app/journal/journal.h"
#include "app/journal/journal_stats.h"
#include "cli/exit_status.h"
#include "cli/results_command.h"
#include "cli/results_stats_output.h"

namespace cli {

// Call it after the options of `results` have been added: the loop below sees only those that
// exist by then, and a later one would not be excluded.
CLI::App* addResultsStatsCommand(CLI::App& results, ResultsStatsOptions& options) {
  CLI::App* command = results.add_subcommand(
      "stats",
      "A shift's figures: units, passed, failed, yield, first-pass yield (each barcode's first "
      "run in the window; a run without a barcode counts as a unit of its own), failures by "
      "error and defect code, units per hour, median and 95th percentile run time");
  // `results --since X stats` would drop X unseen: the window goes after `stats`.
  for (CLI::Option* option : results.get_options()) {
    // Help is spared, as it belongs to the parent command without selecting anything.
    if (option != results.get_help_ptr()) command->excludes(option);
  }
  addJournalSelectionOptions(*command, options.selection);
  command
      ->add_option("--station", options.station,
                   "Only runs of this station code (the shop-floor StationCode of the row)")
      ->type_name("NAME");
  command->add_flag("--json", options.json,
                    "One JSON object (null where a figure is not available)");
  return command;
}

int runResultsStats(const ResultsStatsOptions& options) {
  int status = kExitPassed;
  const auto journal = openJournalToRead(options.selection, "results stats", status);
  if (!journal) return status;
  // Fields not named here keep their defaults, so no barcode, limit or pending filter narrows the
  // figures.
  const app::JournalQuery filter{.since = options.selection.since,
                                 .until = options.selection.until,
                                 .station = options.station};
  std::string error;
  const app::JournalStats stats = journal->stats(filter, error);
  if (!error.empty()) {
    std::fprintf(stderr, "tavrel-isp results stats: %s\n", error.c_str());
    return kExitJournal;
  }
  if (options.json) {
    std::fputs(statsJson(stats).c_str(), stdout);
  } else {
    // The heading repeats the filter, so a printed block says which runs it covers; the JSON
    // object does not carry it.
    const StatsHeading heading{journal->path(), options.selection.since, options.selection.until,
                               options.station};
    std::fputs(statsText(stats, heading).c_str(), stdout);
  }
  return kExitPassed;
}

}  // namespace cli
