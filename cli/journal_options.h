// Where flash and results find the results journal: Results.db in the
// program folder (which --config moves), or --journal FILE.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace cli {

struct JournalOptions {
  std::string file;  // --journal FILE; empty: Results.db in the program folder
  bool off = false;  // --no-journal
};

void addJournalFileOption(CLI::App& command, JournalOptions& options);
// --journal FILE and --no-journal, which exclude each other.
void addJournalOptions(CLI::App& command, JournalOptions& options);

// The journal's path, once --config has settled the program folder.
std::string journalPath(const JournalOptions& options);

}  // namespace cli
