#include "app/journal/journal_schema.h"

#include <vector>

#include "app/journal/journal.h"
#include "app/journal/journal_error.h"
#include "app/journal/sqlite_statement.h"

namespace app {
namespace {

// Step i brings version i to i + 1. A released step is never changed: a file
// in the field has run it already. Changes come as new steps.
const std::vector<const char*>& migrationSteps() {
  static const std::vector<const char*> steps = {
      // 0 -> 1: the runs and the shop-floor outbox.
      R"sql(
        CREATE TABLE runs (
          id INTEGER PRIMARY KEY,
          run_id TEXT NOT NULL UNIQUE,
          started_at TEXT NOT NULL,
          ended_at TEXT NOT NULL,
          program TEXT NOT NULL,
          station_code TEXT NOT NULL,
          process_no TEXT NOT NULL,
          machine_no TEXT NOT NULL,
          barcode TEXT NOT NULL,
          chip TEXT NOT NULL,
          image_path TEXT NOT NULL,
          checksum_text TEXT NOT NULL,
          device_path TEXT NOT NULL,
          verdict TEXT NOT NULL CHECK (verdict IN ('PASS', 'FAIL')),
          error_code INTEGER NOT NULL,
          error_text TEXT NOT NULL,
          defect_code TEXT NOT NULL,
          defect_text TEXT NOT NULL,
          duration_ms INTEGER NOT NULL,
          tool_version TEXT NOT NULL
        );
        CREATE INDEX runs_by_start ON runs (started_at);
        CREATE INDEX runs_by_barcode ON runs (barcode);
        CREATE TABLE outbox (
          id INTEGER PRIMARY KEY,
          run_id TEXT NOT NULL,
          product TEXT NOT NULL,
          table_name TEXT NOT NULL,
          columns TEXT NOT NULL,
          values_text TEXT NOT NULL,
          attempts INTEGER NOT NULL DEFAULT 0,
          last_error TEXT NOT NULL DEFAULT '',
          created_at TEXT NOT NULL,
          sent_at TEXT
        );
        CREATE INDEX outbox_by_sent ON outbox (sent_at);
      )sql",
      // 1 -> 2: gang stations say which slot and USB port a run had.
      R"sql(
        ALTER TABLE runs ADD COLUMN slot INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE runs ADD COLUMN port TEXT NOT NULL DEFAULT '';
      )sql",
  };
  return steps;
}

// -1 when it cannot be read (`code` says why).
int fileVersion(sqlite3* db, int& code) {
  SqliteStatement statement(db, "PRAGMA user_version");
  code = statement.step();
  if (code != SQLITE_ROW) return -1;
  code = SQLITE_OK;
  return static_cast<int>(statement.integer(0));
}

// A version-0 file with tables is some other program's database: adding ours
// to it would mix two programs' data.
bool holdsOtherTables(sqlite3* db, int& code) {
  SqliteStatement statement(db, "SELECT count(*) FROM sqlite_master");
  code = statement.step();
  if (code != SQLITE_ROW) return false;
  code = SQLITE_OK;
  return statement.integer(0) > 0;
}

// Its tables may differ in ways this program cannot know: refuse rather than guess.
bool isNewer(int version, const std::string& path, std::string& error) {
  const int current = static_cast<int>(migrationSteps().size());
  if (version <= current) return false;
  error = path + " is a results journal of a newer version of this tool (schema version " +
          std::to_string(version) + "; this one knows up to " + std::to_string(current) +
          "); read it with that version, or name another journal file";
  return true;
}

int applySteps(sqlite3* db, int from) {
  const auto& steps = migrationSteps();
  for (std::size_t step = static_cast<std::size_t>(from); step < steps.size(); ++step) {
    if (const int code = runScript(db, steps[step]); code != SQLITE_OK) return code;
  }
  // A pragma takes no parameters; the number is this program's own constant.
  return runScript(db, "PRAGMA user_version = " + std::to_string(steps.size()));
}

}  // namespace

int currentJournalVersion() {
  return static_cast<int>(migrationSteps().size());
}

bool migrateJournal(sqlite3* db, const std::string& path, std::string& error) {
  const auto failed = [&](int code) {
    error = journalError("cannot set up the results journal", path, db, code);
    return false;
  };
  int code = SQLITE_OK;
  int version = fileVersion(db, code);
  if (version < 0) return failed(code);
  if (isNewer(version, path, error)) return false;
  if (version == currentJournalVersion()) return true;
  WriteTransaction transaction(db);
  if (transaction.status() != SQLITE_OK) return failed(transaction.status());
  // Another process may have brought it up to date while this one waited for the lock.
  version = fileVersion(db, code);
  if (version < 0) return failed(code);
  if (isNewer(version, path, error)) return false;
  if (version == 0 && holdsOtherTables(db, code)) {
    error = path +
            " is an SQLite database of another program, not a results journal; name another "
            "journal file";
    return false;
  }
  if (code != SQLITE_OK) return failed(code);
  if (version < currentJournalVersion()) {
    if (const int applied = applySteps(db, version); applied != SQLITE_OK) return failed(applied);
  }
  if (const int committed = transaction.commit(); committed != SQLITE_OK) return failed(committed);
  return true;
}

}  // namespace app
