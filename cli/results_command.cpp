/*
 * Defines the `results` command and prints the journal rows it selects. Parsing fills
 * ResultsOptions, with the times already rewritten to the journal's form; runResults() then opens
 * the journal, queries it with these options as the filter and hands the rows to one of three
 * formatters. The selection options and openJournalToRead() take the command or its name as a
 * parameter so that `results stats` can share them.
 */
#include "cli/results_command.h"

#include <cstdio>
#include <filesystem>

#include "app/journal/journal.h"
#include "app/program_folder.h"
#include "app/system_io/system_io.h"
#include "cli/exit_status.h"
#include "cli/journal_time.h"
#include "cli/results_output.h"

namespace cli {
namespace {

CLI::Validator journalTimeValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // CLI11 takes a returned text as the error and an empty one as acceptance. The argument is
        // a reference, so the assignment below changes the value that transform() stores.
        const auto comparable = journalTimeText(text);
        if (!comparable) {
          return "'" + text +
                 "' is not a time: give a UTC date or time such as 2026-12-16, "
                 "2026-12-16T08:00 or 2026-12-16T08:00:30";
        }
        text = *comparable;
        return "";
      },
      "");  // the option's value name says TIME
}

}  // namespace

void addJournalSelectionOptions(CLI::App& command, JournalSelection& selection) {
  addConfigOption(command, selection.target);
  addJournalFileOption(command, selection.journal);
  command.add_option("--since", selection.since, "Only runs started at or after TIME (UTC)")
      ->transform(journalTimeValidator())
      ->type_name("TIME");
  command.add_option("--until", selection.until, "Only runs started before TIME (UTC)")
      ->transform(journalTimeValidator())
      ->type_name("TIME");
}

std::unique_ptr<app::Journal> openJournalToRead(const JournalSelection& selection,
                                                const char* command, int& exitStatus) {
  // Goes before journalPath(), since the settings file decides the program folder and with it the
  // journal.
  if (!selection.target.configPath.empty()) app::useSettingsFile(selection.target.configPath);
  const std::string path = journalPath(selection.journal);
  std::error_code lookup;
  // Looked up before opening, to tell a journal that is not there from one that cannot be read.
  // This overload does not throw; it returns false when the lookup itself fails, so that counts as
  // missing too.
  const bool missing = !std::filesystem::exists(app::pathFromUtf8(path), lookup);
  std::string error;
  auto opened = app::Journal::open(path, error, app::JournalOpening::ExistingOnly);
  if (!opened) {
    std::fprintf(stderr, "tavrel-isp %s: %s%s\n", command, error.c_str(),
                 missing ? "; --journal FILE names another" : "");
    // Set on failure only: the caller has to start with the status it wants for success.
    exitStatus = missing ? kExitUsage : kExitJournal;
  }
  return opened;
}

CLI::App* addResultsCommand(CLI::App& app, ResultsOptions& options) {
  CLI::App* command =
      app.add_subcommand("results", "Show the journalled runs, newest first (times in UTC)");
  addJournalSelectionOptions(*command, options.selection);
  command->add_option("--barcode", options.barcode, "Only runs of the unit with this barcode")
      ->type_name("CODE");
  // Zero is refused here, so a limit of 0 in the options means that --limit was not given. The
  // empty description keeps the check's own wording out of the help.
  command->add_option("--limit", options.limit, "At most N runs, the newest")
      ->check(CLI::Validator(CLI::PositiveNumber).description(""))
      ->type_name("N");
  command->add_flag("--pending", options.pending,
                    "Only runs whose result row the shop-floor service has not accepted yet");
  CLI::Option* csv =
      command->add_flag("--csv", options.csv,
                        "CSV with every field (RFC 4180, a header line), e.g. a shift's export");
  command->add_flag("--json", options.json, "One JSON array of objects with every field")
      ->excludes(csv);
  return command;
}

int runResults(const ResultsOptions& options) {
  int status = kExitPassed;
  const auto journal = openJournalToRead(options.selection, "results", status);
  if (!journal) return status;
  const std::string& path = journal->path();
  std::string error;
  const app::JournalQuery filter{options.selection.since, options.selection.until, options.barcode,
                                 options.limit, options.pending};
  const std::vector<app::JournalRow> rows = journal->query(filter, error);
  // No rows is a valid answer, so failure is told by the error text and not by an empty result.
  if (!error.empty()) {
    std::fprintf(stderr, "tavrel-isp results: %s\n", error.c_str());
    return kExitJournal;
  }
  // With no rows JSON still prints an empty array and CSV its header line, so a script can parse
  // the output; the sentence about no match is for the table alone.
  if (options.json) {
    std::fputs(resultsJson(rows).c_str(), stdout);
  } else if (options.csv) {
    std::fputs(resultsCsv(rows).c_str(), stdout);
  } else if (rows.empty()) {
    std::printf("No run in %s matches.\n", path.c_str());
  } else {
    std::fputs(resultsTable(rows).c_str(), stdout);
  }
  return kExitPassed;
}

}  // namespace cli
