#include "app/journal/journal_error.h"

namespace app {
namespace {

const char* adviceFor(int code) {
  switch (code & 0xFF) {  // the primary code of an extended one
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return "check that its folder exists and this user may write the file and its folder";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program kept it locked for more than 5 seconds; try again";
    case SQLITE_FULL:
      return "free some space on its disk";
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return "it is no results journal, or it is damaged; move it away or name another file";
    case SQLITE_CONSTRAINT:
      return "the row breaks a rule of the journal (a run id recorded twice, or a verdict other "
             "than PASS or FAIL)";
    case SQLITE_IOERR:
      return "the disk failed to read or write it; check the disk";
    default:
      return "name another journal file";
  }
}

}  // namespace

std::string journalError(const std::string& doing, const std::string& path, sqlite3* db, int code) {
  // The connection's message carries detail (which constraint, which file); it
  // belongs to the last call, so fall back to the code's own text.
  const char* message =
      db != nullptr && sqlite3_errcode(db) == code ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return doing + " " + path + ": " + message + "; " + adviceFor(code);
}

}  // namespace app
