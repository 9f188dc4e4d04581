// Recording runs and reading them back: every field, the filters, and that a
// run and its outbox row are one transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "journal_rows.h"
#include "temporary_folder.h"

namespace journal_test {
namespace {

class JournalRecord : public ::testing::Test {
 protected:
  test_support::TemporaryFolder folder_;
  std::string path_ = folder_.file("Results.db");
  std::unique_ptr<app::Journal> journal_ = openJournal(path_);
};

TEST_F(JournalRecord, EveryFieldComesBackAndStaysAfterReopening) {
  app::JournalRow row =
      makeRow("a1", "2026-12-16T08:00:00.000Z", "x'); DROP TABLE runs; --", "FAIL");
  row.errorText = "quote ' and \"double\", comma, new\nline";
  recordOrThrow(*journal_, row);
  journal_.reset();  // closed: what follows reads the file, not a cache

  const auto reopened = openJournal(path_);
  std::string error;
  const auto rows = reopened->query({}, error);
  ASSERT_EQ(rows.size(), 1u) << error;
  EXPECT_EQ(describe(rows[0]), describe(row));
  // The barcode was a value, never SQL: it finds its row as it is.
  EXPECT_EQ(runIds(reopened->query({.barcode = row.barcode}, error)),
            std::vector<std::string>{"a1"});
}

// Rows recorded out of time order, two of them with outbox rows of which one
// is accepted by the service.
TEST_F(JournalRecord, FiltersSelectAndOrderNewestFirst) {
  recordOrThrow(*journal_, makeRow("r2", "2026-12-16T08:00:00.000Z", "B1"), outboxFor("r2"));
  recordOrThrow(*journal_, makeRow("r1", "2026-12-15T23:59:59.999Z", "B2"));
  recordOrThrow(*journal_, makeRow("r4", "2026-12-17T00:00:00.000Z", "B1"), outboxFor("r4"));
  recordOrThrow(*journal_, makeRow("r3", "2026-12-16T12:30:00.000Z", "B3"));
  // Same start as r3, recorded later: the later row comes first.
  recordOrThrow(*journal_, makeRow("r3b", "2026-12-16T12:30:00.000Z", "B3"));
  std::string error;
  const auto pending = journal_->pendingRows(0);
  ASSERT_EQ(pending.size(), 2u);
  ASSERT_TRUE(journal_->markSent(pending[0].id, error)) << error;  // r2's

  struct Case {
    const char* name;
    app::JournalQuery query;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"everything", {}, {"r4", "r3b", "r3", "r2", "r1"}},
      {"since a day", {.since = "2026-12-16"}, {"r4", "r3b", "r3", "r2"}},
      {"since is inclusive", {.since = "2026-12-16T08:00:00.000Z"}, {"r4", "r3b", "r3", "r2"}},
      {"until is exclusive", {.until = "2026-12-16T12:30:00.000Z"}, {"r2", "r1"}},
      {"a window", {.since = "2026-12-16T08:00", .until = "2026-12-17"}, {"r3b", "r3", "r2"}},
      {"barcode", {.barcode = "B1"}, {"r4", "r2"}},
      {"unknown barcode", {.barcode = "B9"}, {}},
      {"limit", {.limit = 2}, {"r4", "r3b"}},
      {"pending", {.pendingOnly = true}, {"r4"}},
      {"all together", {.since = "2026-12-16", .barcode = "B3", .limit = 1}, {"r3b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = journal_->query(c.query, error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(runIds(rows), c.expected);
  }
}

// A run that cannot be recorded whole leaves nothing behind: a result row
// must never reach the service without its verdict in the journal, nor a
// verdict go without the result row the service is waiting for.
TEST_F(JournalRecord, ARunAndItsOutboxRowAreRecordedTogetherOrNotAtAll) {
  recordOrThrow(*journal_, makeRow("same", "2026-12-16T08:00:00.000Z"), outboxFor("same"));
  {
    // The outbox refuses one product, as a full disk or a broken file would
    // refuse the second insert of a run.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON outbox WHEN NEW.product = "
                           "'REFUSED' BEGIN SELECT RAISE(ABORT, 'outbox refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  app::OutboxEntry refused = outboxFor("other");
  refused.product = "REFUSED";
  struct Case {
    const char* name;
    app::JournalRow row;
    app::OutboxEntry outbox;
    const char* because;
  };
  const Case cases[] = {
      {"run id twice", makeRow("same", "2026-12-16T09:00:00.000Z"), outboxFor("same"), "UNIQUE"},
      {"no verdict", makeRow("other", "2026-12-16T09:00:00.000Z", "B", "MAYBE"), outboxFor("other"),
       "CHECK"},
      {"outbox row refused", makeRow("other", "2026-12-16T09:00:00.000Z"), refused,
       "outbox refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(journal_->record(c.row, c.outbox, error));
    EXPECT_NE(error.find("cannot write to the results journal " + path_ + ": "), std::string::npos)
        << error;
    EXPECT_NE(error.find(c.because), std::string::npos) << error;
    EXPECT_EQ(journal_->pendingCount(), 1);
    EXPECT_EQ(runIds(journal_->query({}, error)), std::vector<std::string>{"same"});
  }
}

}  // namespace
}  // namespace journal_test
