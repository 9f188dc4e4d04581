// The journal's error messages: which file, what SQLite said, and what to do.
#pragma once

#include <sqlite3.h>

#include <string>

namespace app {

// "`doing` `path`: SQLite's message; advice for `code`", e.g. "cannot write to
// the results journal /x/Results.db: attempt to write a readonly database;
// check that this user may write the file and its folder".
std::string journalError(const std::string& doing, const std::string& path, sqlite3* db, int code);

}  // namespace app
