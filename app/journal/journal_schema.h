// The journal's tables and their versions. The version a file holds is its
// PRAGMA user_version; each migration step brings a file from version N to
// N + 1, and all steps a file needs run in one transaction.
#pragma once

#include <sqlite3.h>

#include <string>

namespace app {

// Brings the file on `db` to the current version. A file of a newer version,
// or an SQLite file of another program, is refused: false and `error`
// naming `path`.
bool migrateJournal(sqlite3* db, const std::string& path, std::string& error);

}  // namespace app
