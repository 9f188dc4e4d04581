/*
 * Runs SQL through prepared statements that remember a failure: once preparing or binding fails,
 * later binds do nothing and step() returns that code, so a caller can bind several values and
 * check only the end result. runScript() runs several statements in turn, and WriteTransaction
 * rolls back on destruction unless commit() succeeded.
 */
#include "app/journal/sqlite_statement.h"

namespace app {

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) {
  keep(sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::bind(int index, const std::string& text) {
  if (status_ == SQLITE_OK) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the text may be gone before step() runs.
    keep(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT));
  }
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
  if (status_ == SQLITE_OK) keep(sqlite3_bind_int64(statement_, index, value));
  return *this;
}

int SqliteStatement::step() {
  if (status_ != SQLITE_OK) return status_;
  const int code = sqlite3_step(statement_);
  // A row and the end are normal outcomes; another code is kept, and later calls return it without
  // stepping again.
  if (code != SQLITE_ROW && code != SQLITE_DONE) keep(code);
  return code;
}

int SqliteStatement::run() {
  int code = step();
  while (code == SQLITE_ROW) code = step();
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::string SqliteStatement::text(int column) const {
  const auto* bytes = sqlite3_column_text(statement_, column);
  // A NULL column reads as an empty string; isNull() tells the two apart.
  if (bytes == nullptr) return {};
  return {reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

int64_t SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::real(int column) const {
  return sqlite3_column_double(statement_, column);
}

bool SqliteStatement::isNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int runScript(sqlite3* db, const std::string& script) {
  const char* next = script.c_str();
  while (*next != '\0') {
    sqlite3_stmt* statement = nullptr;
    const char* rest = nullptr;
    // Prepared only after the statement before it has run, so a CREATE INDEX finds the table
    // created just above it.
    int code = sqlite3_prepare_v2(db, next, -1, &statement, &rest);
    if (code == SQLITE_OK && statement != nullptr) {
      while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
      }
      if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_OK) return code;
    if (rest == nullptr || rest == next) break;  // only blanks or comments were left
    next = rest;
  }
  return SQLITE_OK;
}

// IMMEDIATE takes the write lock at once, so a busy file shows in status() before the caller's
// first write.
WriteTransaction::WriteTransaction(sqlite3* db)
    : db_(db), status_(SqliteStatement(db, "BEGIN IMMEDIATE").run()) {
  open_ = status_ == SQLITE_OK;
}

WriteTransaction::~WriteTransaction() {
  if (open_) SqliteStatement(db_, "ROLLBACK").run();
}

// Autocommit is 0 while a transaction is open, so an error that already ended it leaves no second
// ROLLBACK to run.
int WriteTransaction::commit() {
  const int code = SqliteStatement(db_, "COMMIT").run();
  // A failed COMMIT may leave the transaction open; the destructor rolls it back.
  open_ = code != SQLITE_OK && sqlite3_get_autocommit(db_) == 0;
  return code;
}

}  // namespace app
