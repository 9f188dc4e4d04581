// The SQL behind Journal::stats(), apart from the connection it runs on.
#pragma once

#include <sqlite3.h>

#include <string>

#include "app/journal/journal.h"
#include "app/journal/journal_stats.h"

namespace app {

// The figures of the runs `filter` selects on `db` (the journal at `path`),
// read in one transaction; empty figures and `error` when a read fails.
JournalStats readJournalStats(sqlite3* db, const std::string& path, const JournalQuery& filter,
                              std::string& error);

}  // namespace app
