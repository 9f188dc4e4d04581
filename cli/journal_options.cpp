#include "cli/journal_options.h"

#include "app/journal/journal.h"
#include "app/program_folder.h"

namespace cli {

void addJournalFileOption(CLI::App& command, JournalOptions& options) {
  command
      .add_option("--journal", options.file,
                  "Results journal (default: Results.db in the program folder)")
      ->type_name("FILE");
}

void addJournalOptions(CLI::App& command, JournalOptions& options) {
  addJournalFileOption(command, options);
  command.add_flag("--no-journal", options.off, "Journal no row for this run")
      ->excludes("--journal");
}

std::string journalPath(const JournalOptions& options) {
  // --journal is a path as typed, relative to the current folder like IMAGE.
  return options.file.empty() ? app::pathInProgramFolder(app::kJournalFileName) : options.file;
}

}  // namespace cli
