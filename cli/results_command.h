// tavrel-isp results: the journalled runs, newest first, as a table for
// people, CSV for a spreadsheet, or JSON for scripts.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/journal/journal.h"
#include "cli/journal_options.h"
#include "cli/target_options.h"

namespace cli {

// Which journal `results` and `results stats` read, and over which window.
struct JournalSelection {
  TargetOptions target;  // --config: the program folder, and so the journal
  JournalOptions journal;
  std::string since;  // UTC, a prefix of the journal's time stamps
  std::string until;
};

struct ResultsOptions {
  JournalSelection selection;
  std::string barcode;
  int limit = 0;
  bool pending = false;
  bool csv = false;
  bool json = false;
};

CLI::App* addResultsCommand(CLI::App& app, ResultsOptions& options);
int runResults(const ResultsOptions& options);

// --config, --journal, and --since and --until TIME, as `results` and
// `results stats` take them: the times stored as text that compares with the
// journal's time stamps.
void addJournalSelectionOptions(CLI::App& command, JournalSelection& selection);

// The selected journal, never created; null with the message on standard
// error, prefixed with "tavrel-isp COMMAND: ", and `exitStatus` set.
std::unique_ptr<app::Journal> openJournalToRead(const JournalSelection& selection,
                                                const char* command, int& exitStatus);

}  // namespace cli
