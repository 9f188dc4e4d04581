#include "app/journal/journal_stats.h"

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/journal/journal_error.h"
#include "app/journal/journal_filter.h"
#include "app/journal/journal_stats_query.h"
#include "app/journal/sqlite_statement.h"

namespace app {
namespace {

// A read transaction: every figure comes from the same state of the file,
// even while a station records more rows.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(sqlite3* db) : db_(db), status_(runScript(db, "BEGIN")) {}
  ~ReadSnapshot() {
    if (status_ == SQLITE_OK) runScript(db_, "ROLLBACK");  // nothing to keep: it only read
  }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;
  int status() const { return status_; }

 private:
  sqlite3* db_;
  int status_;
};

// The rows of one statement over the filtered runs.
class StatsReader {
 public:
  StatsReader(sqlite3* db, const JournalQuery& filter) : db_(db) {
    where_ = runsWhereClause(filter, values_);
  }

  // `where()` with `condition` added.
  std::string whereAnd(const char* condition) const {
    return where_ + (where_.empty() ? " WHERE " : " AND ") + condition;
  }
  const std::string& where() const { return where_; }

  // Runs `sql`, the filter's values bound first and then `numbers`, calling
  // `row` for each result row; false once a read failed (code() says why).
  bool each(const std::string& sql, const std::vector<int64_t>& numbers,
            const std::function<void(const SqliteStatement&)>& row) {
    if (code_ != SQLITE_OK) return false;
    SqliteStatement statement(db_, sql);
    int index = 0;
    for (const std::string& value : values_) statement.bind(++index, value);
    for (const int64_t number : numbers) statement.bind(++index, number);
    int code = SQLITE_OK;
    while ((code = statement.step()) == SQLITE_ROW) row(statement);
    if (code != SQLITE_DONE) code_ = code;
    return code_ == SQLITE_OK;
  }
  int code() const { return code_; }

 private:
  sqlite3* db_;
  std::vector<std::string> values_;
  std::string where_;
  int code_ = SQLITE_OK;
};

// Counts, first and last start, and the hours between them.
bool readTotals(StatsReader& reader, JournalStats& stats) {
  return reader.each(
      "SELECT count(*), coalesce(sum(verdict = 'PASS'), 0), coalesce(min(started_at), ''), "
      "coalesce(max(started_at), ''), "
      "(julianday(max(started_at)) - julianday(min(started_at))) * 24.0 FROM runs" +
          reader.where(),
      {}, [&stats](const SqliteStatement& row) {
        stats.units = row.integer(0);
        stats.passed = row.integer(1);
        stats.failed = stats.units - stats.passed;
        stats.firstStartedAt = row.text(2);
        stats.lastStartedAt = row.text(3);
        const double hours = row.isNull(4) ? 0.0 : row.real(4);
        if (stats.units >= 2 && hours > 0.0)
          stats.unitsPerHour = static_cast<double>(stats.units) / hours;
      });
}

// A barcode's first run in the window decides; a row without a barcode is a unit of its own.
bool readFirstPass(StatsReader& reader, JournalStats& stats) {
  return reader.each(
      "SELECT count(*), coalesce(sum(verdict = 'PASS'), 0) FROM (SELECT barcode, verdict, "
      "row_number() OVER (PARTITION BY barcode ORDER BY started_at, id) AS nth FROM runs" +
          reader.where() + ") WHERE nth = 1 OR barcode = ''",
      {}, [&stats](const SqliteStatement& row) {
        stats.firstPassUnits = row.integer(0);
        stats.firstPassPassed = row.integer(1);
      });
}

// Failures grouped by `codeColumn`, the text from the group's latest row
// (SQLite takes a bare column from the row max() picked).
template <typename Code>
bool readFailures(StatsReader& reader, const std::string& codeColumn, const std::string& textColumn,
                  const char* condition, std::vector<FailureCount<Code>>& counts) {
  return reader.each("SELECT " + codeColumn + ", " + textColumn +
                         ", count(*) AS failures, max(id) FROM runs" + reader.whereAnd(condition) +
                         " GROUP BY " + codeColumn + " ORDER BY failures DESC, " + codeColumn,
                     {}, [&counts](const SqliteStatement& row) {
                       FailureCount<Code> count;
                       if constexpr (std::is_same_v<Code, std::string>) {
                         count.code = row.text(0);
                       } else {
                         count.code = static_cast<Code>(row.integer(0));
                       }
                       count.text = row.text(1);
                       count.count = row.integer(2);
                       counts.push_back(std::move(count));
                     });
}

// Nearest rank: the ceil(p * n)-th shortest run. One sort for both.
bool readRunTimes(StatsReader& reader, JournalStats& stats) {
  if (stats.units == 0) return true;
  const int64_t medianRank = (stats.units + 1) / 2;
  const int64_t p95Rank = (stats.units * 95 + 99) / 100;
  return reader.each(
      "SELECT nth, duration_ms FROM (SELECT duration_ms, row_number() OVER (ORDER BY "
      "duration_ms) AS nth FROM runs" +
          reader.where() + ") WHERE nth IN (?, ?)",
      {medianRank, p95Rank}, [&](const SqliteStatement& row) {
        if (row.integer(0) == medianRank) stats.medianRunMs = row.integer(1);
        if (row.integer(0) == p95Rank) stats.p95RunMs = row.integer(1);
      });
}

}  // namespace

std::optional<double> yieldPercent(int64_t passed, int64_t units) {
  if (units <= 0) return std::nullopt;
  return 100.0 * static_cast<double>(passed) / static_cast<double>(units);
}

JournalStats readJournalStats(sqlite3* db, const std::string& path, const JournalQuery& filter,
                              std::string& error) {
  const auto failed = [&](int code) {
    error = journalError("cannot read the results journal", path, db, code);
    return JournalStats{};
  };
  ReadSnapshot snapshot(db);
  if (snapshot.status() != SQLITE_OK) return failed(snapshot.status());
  StatsReader reader(db, filter);
  JournalStats stats;
  const bool read =
      readTotals(reader, stats) && readFirstPass(reader, stats) &&
      readFailures(reader, "error_code", "error_text", "verdict = 'FAIL'", stats.failuresByError) &&
      readFailures(reader, "defect_code", "defect_text", "verdict = 'FAIL' AND defect_code <> ''",
                   stats.failuresByDefect) &&
      readRunTimes(reader, stats);
  if (!read) return failed(reader.code());
  return stats;
}

}  // namespace app
