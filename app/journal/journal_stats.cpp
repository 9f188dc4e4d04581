#include "app/journal/journal_stats.h"

#include <cstdio>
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

  // Runs `sql`, the filter's values bound first and then `numbers` (or
  // `numbers` first, for parameters ahead of the WHERE clause), calling `row`
  // for each result row; false once a read failed (code() says why).
  bool each(const std::string& sql, const std::vector<int64_t>& numbers,
            const std::function<void(const SqliteStatement&)>& row, bool numbersFirst = false) {
    if (code_ != SQLITE_OK) return false;
    SqliteStatement statement(db_, sql);
    int index = 0;
    const auto bindNumbers = [&] {
      for (const int64_t number : numbers) statement.bind(++index, number);
    };
    if (numbersFirst) bindNumbers();
    for (const std::string& value : values_) statement.bind(++index, value);
    if (!numbersFirst) bindNumbers();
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

// Counts, first and last start, and the pace: the starts after the first
// over the hours from the first to the last (n units span n - 1 gaps; n over
// the span would credit a short burst with a unit it never took time for).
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
          stats.unitsPerHour = static_cast<double>(stats.units - 1) / hours;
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

// The shortest and the longest run, which the distribution's bins start and end with.
struct RunTimeRange {
  int64_t shortestMs = 0;
  int64_t longestMs = 0;
};

// Nearest rank: the ceil(p * n)-th shortest run. One sort for both, whose
// first and last ranks give the range too.
bool readRunTimes(StatsReader& reader, JournalStats& stats, RunTimeRange& range) {
  if (stats.units == 0) return true;
  const int64_t medianRank = (stats.units + 1) / 2;
  const int64_t p95Rank = (stats.units * 95 + 99) / 100;
  return reader.each(
      "SELECT nth, duration_ms FROM (SELECT duration_ms, row_number() OVER (ORDER BY "
      "duration_ms) AS nth FROM runs" +
          reader.where() + ") WHERE nth IN (?, ?, ?, ?)",
      {1, medianRank, p95Rank, stats.units}, [&](const SqliteStatement& row) {
        const int64_t rank = row.integer(0);
        if (rank == 1) range.shortestMs = row.integer(1);
        if (rank == medianRank) stats.medianRunMs = row.integer(1);
        if (rank == p95Rank) stats.p95RunMs = row.integer(1);
        if (rank == stats.units) range.longestMs = row.integer(1);
      });
}

// Passed and failed per hour: the hour is the first 13 characters of the
// start ("2026-12-16T06").
bool readHours(StatsReader& reader, JournalStats& stats) {
  return reader.each(
      "SELECT substr(started_at, 1, 13) AS hour, sum(verdict = 'PASS'), sum(verdict = 'FAIL') "
      "FROM runs" +
          reader.where() + " GROUP BY hour ORDER BY hour",
      {}, [&stats](const SqliteStatement& row) {
        stats.unitsByHour.push_back({row.text(0) + ":00:00.000Z", row.integer(1), row.integer(2)});
      });
}

// Runs per bin of round width, the empty bins between filled in.
bool readRunTimeBins(StatsReader& reader, JournalStats& stats, const RunTimeRange& range) {
  if (stats.units == 0) return true;
  const int64_t shortest = range.shortestMs;
  const int64_t longest = range.longestMs;
  const int64_t width = runTimeBinWidth(shortest, longest);
  const int64_t first = shortest / width;
  for (int64_t bin = first; bin <= longest / width; ++bin)
    stats.runTimeBins.push_back({bin * width, (bin + 1) * width, 0});
  return reader.each(
      "SELECT duration_ms / ? AS bin, count(*) FROM runs" + reader.where() + " GROUP BY bin",
      {width},
      [&](const SqliteStatement& row) {
        stats.runTimeBins[static_cast<std::size_t>(row.integer(0) - first)].runs = row.integer(1);
      },
      /*numbersFirst=*/true);
}

}  // namespace

int64_t runTimeBinWidth(int64_t shortestMs, int64_t longestMs) {
  for (int64_t power = 1;; power *= 10) {
    for (const int64_t step : {1, 2, 5}) {
      const int64_t width = step * power;
      // Bins are aligned on multiples of the width, so count the bins the
      // range touches, not span / width.
      if (longestMs / width - shortestMs / width + 1 <= kMostRunTimeBins) return width;
    }
  }
}

std::string oneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string codeText(int code) {
  return std::to_string(code);
}

const std::string& codeText(const std::string& code) {
  return code;
}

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
  RunTimeRange range;
  const bool read =
      readTotals(reader, stats) && readFirstPass(reader, stats) &&
      readFailures(reader, "error_code", "error_text", "verdict = 'FAIL'", stats.failuresByError) &&
      readFailures(reader, "defect_code", "defect_text", "verdict = 'FAIL' AND defect_code <> ''",
                   stats.failuresByDefect) &&
      readRunTimes(reader, stats, range) && readHours(reader, stats) &&
      readRunTimeBins(reader, stats, range);
  if (!read) return failed(reader.code());
  return stats;
}

}  // namespace app
