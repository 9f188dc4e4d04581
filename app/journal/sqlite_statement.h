// One prepared SQLite statement. Values are always bound as parameters, never
// pasted into the SQL text, so no value can change what a statement does.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace app {

class SqliteStatement {
 public:
  // Prepares `sql`; status() says whether that worked.
  SqliteStatement(sqlite3* db, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters count from 1. A failed bind is kept and returned by step().
  SqliteStatement& bind(int index, const std::string& text);
  SqliteStatement& bind(int index, int64_t value);

  // SQLITE_ROW while rows come, SQLITE_DONE at the end, else the error code.
  int step();
  // step() until SQLITE_DONE; the first other code otherwise.
  int run();

  std::string text(int column) const;
  int64_t integer(int column) const;
  double real(int column) const;
  bool isNull(int column) const;

  // SQLITE_OK after a successful prepare and binds, else the first failure's code.
  int status() const { return status_; }

 private:
  void keep(int code) {
    if (status_ == SQLITE_OK && code != SQLITE_OK) status_ = code;
  }

  sqlite3_stmt* statement_ = nullptr;
  int status_ = SQLITE_OK;
};

// Runs every statement of `script` (fixed SQL of this program, no values) in
// turn; SQLITE_OK or the first failure's code.
int runScript(sqlite3* db, const std::string& script);

// BEGIN IMMEDIATE: the write lock is taken at once (waiting out the busy
// time-out), so a transaction never fails half-way for a lock another
// process holds. Rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(sqlite3* db);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  // SQLITE_OK when BEGIN worked.
  int status() const { return status_; }
  int commit();

 private:
  sqlite3* db_;
  int status_;
  bool open_ = false;
};

}  // namespace app
