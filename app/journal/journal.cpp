/*
 * Keeps runs and their outbox rows in one SQLite file. Opening first asks the file system, then
 * repeats connect() for as long as a lock is in the way. From then on each method that touches the
 * connection holds its mutex from start to end, and the helpers that get the bare handle rely on
 * that. The SQL for runs and the code that binds and reads their rows all walk journalFields(), so
 * its order alone ties a column to its member.
 */
#include "app/journal/journal.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <variant>

#include "app/journal/journal_error.h"
#include "app/journal/journal_fields.h"
#include "app/journal/journal_filter.h"
#include "app/journal/journal_schema.h"
#include "app/journal/journal_stats.h"
#include "app/journal/journal_stats_query.h"
#include "app/journal/sqlite_statement.h"
#include "platform/profile/utf8_path.h"

namespace app {

struct Journal::Connection {
  // sqlite3_open_v2 can hand back a handle even when it fails, and that one must be closed too;
  // closing null does nothing.
  ~Connection() { sqlite3_close_v2(db); }
  sqlite3* db = nullptr;
  std::mutex lock;  // one statement at a time on the one connection
  // Guarded by `lock`; carries the failures of pendingRows() and pendingCount(), which have no
  // error parameter.
  std::string lastError;
};

namespace {

constexpr const char* kCannotOpen = "cannot open the results journal";
constexpr const char* kCannotWrite = "cannot write to the results journal";
constexpr const char* kCannotRead = "cannot read the results journal";
// Several processes (flash --parallel's children) write at once: a writer
// waits this long for another's lock before it gives up.
constexpr int kBusyTimeoutMs = 5000;

// INSERT and SELECT share this list, so the nth column of either is the nth field.
std::string runColumns() {
  std::string list;
  for (const JournalField& field : journalFields())
    list += (list.empty() ? "" : ", ") + std::string(field.column);
  return list;
}

std::string insertRunSql() {
  std::string parameters;
  // Three fields give "?, ?, ?", one placeholder per column.
  for (std::size_t i = 1; i <= journalFields().size(); ++i) parameters += (i == 1 ? "?" : ", ?");
  return "INSERT INTO runs (" + runColumns() + ") VALUES (" + parameters + ")";
}

// SQLite counts parameters from 1, so the index rises before the bind. The type of the member
// pointer picks the overload: strings go in as text, everything else widened to int64_t.
void bindRow(SqliteStatement& statement, const JournalRow& row) {
  int index = 0;
  for (const JournalField& field : journalFields()) {
    ++index;
    std::visit(
        [&](auto member) {
          const auto& value = row.*member;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            statement.bind(index, value);
          } else {
            statement.bind(index, static_cast<int64_t>(value));
          }
        },
        field.member);
  }
}

// The mirror of bindRow(), for a statement that stands on a row. Result columns count from 0, so
// the number rises after the read, and integers are cast back to the member's own type.
JournalRow readRow(const SqliteStatement& statement) {
  JournalRow row;
  int column = 0;
  for (const JournalField& field : journalFields()) {
    std::visit(
        [&](auto member) {
          auto& value = row.*member;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            value = statement.text(column);
          } else {
            value = static_cast<Value>(statement.integer(column));
          }
        },
        field.member);
    ++column;
  }
  return row;
}

// Fills `values` with the texts for the filter's placeholders. The limit's placeholder comes last,
// so the caller binds the values in order and then the limit. The id settles the order of runs
// with the same start time.
std::string querySql(const JournalQuery& filter, std::vector<std::string>& values) {
  return "SELECT " + runColumns() + " FROM runs" + runsWhereClause(filter, values) +
         " ORDER BY started_at DESC, id DESC LIMIT ?";
}

// What the file system tells before SQLite tries: a folder in the journal's
// place, or no file where one must exist. nullopt when SQLite may try.
std::optional<std::string> fileProblem(const std::string& path, JournalOpening opening) {
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(platform::pathFromUtf8(path), error);
  if (!error) {
    if (std::filesystem::is_directory(status))
      return std::string(kCannotOpen) + " " + path + ": it is a folder; name a file";
    return std::nullopt;
  }
  // Only a caller that must not create the file is turned away here. Other errors, such as a
  // folder that may not be searched, are left for SQLite to report.
  const bool missing = status.type() == std::filesystem::file_type::not_found;
  if (missing && opening == JournalOpening::ExistingOnly)
    return "there is no results journal at " + path + ": no run has been journalled there yet";
  return std::nullopt;  // SQLite says why, when it cannot
}

// Runs an UPDATE of outbox row `id`; false and `error` when it failed or
// there is no such row.
bool updateOutboxRow(sqlite3* db, const std::string& path, int64_t id, SqliteStatement& update,
                     std::string& error) {
  if (const int code = update.run(); code != SQLITE_OK) {
    error = journalError(kCannotWrite, path, db, code);
    return false;
  }
  // An update can succeed and still change nothing, as markSent() skips rows already sent. The
  // lookup by id alone tells such a row, which counts as success, from an id that was never there.
  // The count is the connection's latest, so it is read before another statement can change it.
  if (sqlite3_changes(db) > 0) return true;
  SqliteStatement exists(db, "SELECT 1 FROM outbox WHERE id = ?");
  exists.bind(1, id);
  if (exists.step() == SQLITE_ROW) return true;  // sent already: nothing left to change
  error = path + " holds no outbox row " + std::to_string(id);
  return false;
}

}  // namespace

Journal::Journal(std::string path, std::unique_ptr<Connection> connection)
    : path_(std::move(path)), connection_(std::move(connection)) {}

Journal::~Journal() = default;

std::unique_ptr<Journal> Journal::open(const std::string& path, std::string& error,
                                       JournalOpening opening) {
  // Asked once, ahead of the retries, which are meant for locks alone.
  if (const auto problem = fileProblem(path, opening)) {
    error = *problem;
    return nullptr;
  }
  // Processes that open one new file at the same moment can find it locked
  // in ways SQLite does not wait out (one of them setting the file up): such
  // an open is tried again, within the same time the busy timeout allows.
  const auto giveUpAt =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  std::unique_ptr<Connection> connection;
  for (;;) {
    std::string attemptError;
    bool locked = false;
    connection = connect(path, opening, attemptError, locked);
    if (connection) break;
    // Any failure but a lock ends the loop at once. The clock is checked after an attempt, so at
    // least one is made, and an attempt that waits on a lock itself can end past the deadline.
    if (!locked || std::chrono::steady_clock::now() >= giveUpAt) {
      error = attemptError;
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Journal>(new Journal(path, std::move(connection)));
}

std::unique_ptr<Journal::Connection> Journal::connect(const std::string& path,
                                                      JournalOpening opening, std::string& error,
                                                      bool& locked) {
  auto connection = std::make_unique<Connection>();
  // The connection's own lock would only repeat Connection::lock.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                    (opening == JournalOpening::CreateWhenMissing ? SQLITE_OPEN_CREATE : 0);
  // A reference, so the handle is stored in the Connection and its destructor closes it on each
  // failed return below.
  sqlite3*& db = connection->db;
  const auto failed = [&]() -> std::unique_ptr<Connection> {
    // The low byte is the primary code: SQLITE_BUSY_RECOVERY, 261, becomes 5, which is
    // SQLITE_BUSY.
    const int primary = sqlite3_errcode(db) & 0xff;
    locked = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    return nullptr;
  };
  if (const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); code != SQLITE_OK) {
    error = journalError(kCannotOpen, path, db, code);
    return failed();
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // A verdict must outlive a power cut once record() returned: every commit
  // is synced to the disk.
  if (const int code = runScript(db, "PRAGMA synchronous = FULL"); code != SQLITE_OK) {
    error = journalError(kCannotOpen, path, db, code);
    return failed();
  }
  // The version check comes first: a newer or foreign file is left as it is.
  if (!migrateJournal(db, path, error)) return failed();
  // Readers and the one writer do not block each other; the setting stays with the file.
  if (const int code = runScript(db, "PRAGMA journal_mode = WAL"); code != SQLITE_OK) {
    error = journalError(kCannotOpen, path, db, code);
    return failed();
  }
  return connection;
}

bool Journal::record(const JournalRow& row, const std::optional<OutboxEntry>& outbox,
                     std::string& error) {
  std::lock_guard lock(connection_->lock);
  sqlite3* db = connection_->db;
  // The message is taken before the transaction rolls back and replaces it.
  const auto failed = [&](int code) {
    error = journalError(kCannotWrite, path_, db, code);
    return false;
  };
  // Spans both inserts: a return before the commit rolls back, so a run is never stored without
  // the outbox entry that came with it.
  WriteTransaction transaction(db);
  if (transaction.status() != SQLITE_OK) return failed(transaction.status());
  SqliteStatement insertRun(db, insertRunSql());
  bindRow(insertRun, row);
  if (const int code = insertRun.run(); code != SQLITE_OK) return failed(code);
  if (outbox) {
    SqliteStatement insertOutbox(db,
                                 "INSERT INTO outbox (run_id, product, table_name, columns, "
                                 "values_text, created_at) VALUES (?, ?, ?, ?, ?, ?)");
    // The run's id links the two rows. sent_at is not set here, and pendingRows() picks the rows
    // where it is null.
    insertOutbox.bind(1, row.runId)
        .bind(2, outbox->product)
        .bind(3, outbox->table)
        .bind(4, outbox->columns)
        .bind(5, outbox->values)
        .bind(6, utcNowText());
    if (const int code = insertOutbox.run(); code != SQLITE_OK) return failed(code);
  }
  // The commit can fail too, so success is reported only after it.
  if (const int code = transaction.commit(); code != SQLITE_OK) return failed(code);
  return true;
}

std::vector<JournalRow> Journal::query(const JournalQuery& filter, std::string& error) {
  std::lock_guard lock(connection_->lock);
  std::vector<std::string> values;
  SqliteStatement select(connection_->db, querySql(filter, values));
  int index = 0;
  for (const std::string& value : values) select.bind(++index, value);
  // A negative LIMIT means no limit to SQLite, while 0 would return no rows: a filter limit of 0
  // is bound as -1, one of 50 as 50.
  select.bind(++index, static_cast<int64_t>(filter.limit > 0 ? filter.limit : -1));
  std::vector<JournalRow> rows;
  int code = SQLITE_OK;
  while ((code = select.step()) == SQLITE_ROW) rows.push_back(readRow(select));
  // A read that breaks off drops the rows gathered so far, so a partial list is not taken for the
  // whole.
  if (code != SQLITE_DONE) {
    error = journalError(kCannotRead, path_, connection_->db, code);
    return {};
  }
  return rows;
}

JournalStats Journal::stats(const JournalQuery& filter, std::string& error) {
  std::lock_guard lock(connection_->lock);
  return readJournalStats(connection_->db, path_, filter, error);
}

// Lowest id first, so rows are offered in the order they were stored. Reading changes nothing: a
// row comes back on each call until markSent() has marked it.
std::vector<OutboxRow> Journal::pendingRows(int limit) {
  std::lock_guard lock(connection_->lock);
  SqliteStatement select(connection_->db,
                         "SELECT id, run_id, product, table_name, columns, values_text, attempts, "
                         "last_error FROM outbox WHERE sent_at IS NULL ORDER BY id LIMIT ?");
  select.bind(1, static_cast<int64_t>(limit > 0 ? limit : -1));
  std::vector<OutboxRow> rows;
  int code = SQLITE_OK;
  while ((code = select.step()) == SQLITE_ROW) {
    // The numbers follow the SELECT list, from 0 for id to 7 for last_error, and the order must
    // also match OutboxRow's members.
    rows.push_back({select.integer(0), select.text(1), select.text(2), select.text(3),
                    select.text(4), select.text(5), static_cast<int>(select.integer(6)),
                    select.text(7)});
  }
  if (code != SQLITE_DONE) {
    connection_->lastError = journalError(kCannotRead, path_, connection_->db, code);
    return {};
  }
  // Cleared on success, so an earlier failure is not taken for this call's.
  connection_->lastError.clear();
  return rows;
}

int Journal::pendingCount() {
  std::lock_guard lock(connection_->lock);
  SqliteStatement count(connection_->db, "SELECT count(*) FROM outbox WHERE sent_at IS NULL");
  // count(*) yields one row even for an empty table, so any other code is a failure.
  if (const int code = count.step(); code != SQLITE_ROW) {
    connection_->lastError = journalError(kCannotRead, path_, connection_->db, code);
    // An empty outbox answers 0 as well; lastError() tells the two apart.
    return 0;
  }
  connection_->lastError.clear();
  return static_cast<int>(count.integer(0));
}

// Returns a copy made under the lock, as another thread may be replacing the text.
std::string Journal::lastError() const {
  std::lock_guard lock(connection_->lock);
  return connection_->lastError;
}

bool Journal::markSent(int64_t id, std::string& error) {
  std::lock_guard lock(connection_->lock);
  // The sent_at condition keeps the time of the first acceptance: a second call changes no row and
  // still returns true.
  SqliteStatement update(connection_->db,
                         "UPDATE outbox SET sent_at = ? WHERE id = ? AND sent_at IS NULL");
  update.bind(1, utcNowText()).bind(2, id);
  return updateOutboxRow(connection_->db, path_, id, update, error);
}

bool Journal::noteFailedAttempt(int64_t id, const std::string& cause, std::string& error) {
  std::lock_guard lock(connection_->lock);
  // The count is raised inside the statement, so two processes noting a failure on one row both
  // count: 2 becomes 4. The row stays pending, as sent_at is left alone.
  SqliteStatement update(connection_->db,
                         "UPDATE outbox SET attempts = attempts + 1, last_error = ? WHERE id = ?");
  update.bind(1, cause).bind(2, id);
  return updateOutboxRow(connection_->db, path_, id, update, error);
}

}  // namespace app
