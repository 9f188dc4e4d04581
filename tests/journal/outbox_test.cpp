// The shop-floor outbox: rows wait, oldest first, until the service accepts
// them; failed sends are counted with their cause.
#include <gtest/gtest.h>

#include <utility>

#include "journal_rows.h"
#include "temporary_folder.h"

namespace journal_test {
namespace {

// Starts each test with four recorded runs, three of which have an outbox entry. Ids follow the
// order of recording, which differs from both the start times and the alphabet.
class Outbox : public ::testing::Test {
 protected:
  Outbox() {
    // Recorded out of time order: the outbox goes by recording, not by start.
    const std::pair<const char*, const char*> runs[] = {{"late", "2026-12-16T09:00:00.000Z"},
                                                        {"early", "2026-12-16T07:00:00.000Z"},
                                                        {"middle", "2026-12-16T08:00:00.000Z"}};
    for (const auto& [id, startedAt] : runs)
      recordOrThrow(*journal_, makeRow(id, startedAt), outboxFor(id));
    // Recorded without an outbox entry, so it must not show up among the pending rows or in their
    // count.
    recordOrThrow(*journal_, makeRow("no-service", "2026-12-16T10:00:00.000Z"));
  }
  // A limit of 0 asks for all pending rows; a positive one keeps that many of the oldest.
  static std::vector<std::string> pendingRunIds(app::Journal& journal, int limit = 0) {
    std::vector<std::string> ids;
    for (const app::OutboxRow& row : journal.pendingRows(limit)) ids.push_back(row.runId);
    return ids;
  }

  test_support::TemporaryFolder folder_;
  std::string path_ = folder_.file("Results.db");
  // Last of the three, as it needs path_, which needs folder_; destruction runs the other way, so
  // the journal goes before its folder.
  std::unique_ptr<app::Journal> journal_ = openJournal(path_);
};

TEST_F(Outbox, PendingRowsComeOldestFirstWithWhatWasStored) {
  EXPECT_EQ(pendingRunIds(*journal_), (std::vector<std::string>{"late", "early", "middle"}));
  EXPECT_EQ(pendingRunIds(*journal_, 2), (std::vector<std::string>{"late", "early"}));
  EXPECT_EQ(journal_->pendingCount(), 3);

  const auto rows = journal_->pendingRows(1);
  ASSERT_EQ(rows.size(), 1u);
  const app::OutboxEntry stored = outboxFor("late");
  EXPECT_EQ(rows[0].product, stored.product);
  EXPECT_EQ(rows[0].table, stored.table);
  EXPECT_EQ(rows[0].columns, stored.columns);
  EXPECT_EQ(rows[0].values, stored.values);
  EXPECT_EQ(rows[0].attempts, 0);
  EXPECT_EQ(rows[0].lastError, "");
  EXPECT_TRUE(journal_->lastError().empty());
}

TEST_F(Outbox, AnAcceptedRowIsNeverPendingAgain) {
  std::string error;
  // Index 1 is "early", the second recorded. Accepting a row from the middle shows that its
  // neighbours keep their order.
  const int64_t early = journal_->pendingRows(0)[1].id;
  ASSERT_TRUE(journal_->markSent(early, error)) << error;
  EXPECT_EQ(pendingRunIds(*journal_), (std::vector<std::string>{"late", "middle"}));
  EXPECT_EQ(journal_->pendingCount(), 2);
  // A second acceptance of the same row (a retry that crossed an answer) is no error.
  EXPECT_TRUE(journal_->markSent(early, error)) << error;
  // The listing puts later starts first, so "late" (09:00) precedes "middle" (08:00); that this
  // equals the outbox's order is a coincidence of these times.
  EXPECT_EQ(runIds(journal_->query({.pendingOnly = true}, error)),
            (std::vector<std::string>{"late", "middle"}));

  // Drops the first journal before the file is opened again, so the acceptance must have been
  // stored to be seen.
  journal_.reset();
  EXPECT_EQ(pendingRunIds(*openJournal(path_)), (std::vector<std::string>{"late", "middle"}));
}

TEST_F(Outbox, FailedSendsAreCountedWithTheirLastCause) {
  std::string error;
  const int64_t late = journal_->pendingRows(1)[0].id;
  ASSERT_TRUE(journal_->noteFailedAttempt(late, "connection refused", error)) << error;
  // The second cause replaces the first, while the count goes on to 2.
  ASSERT_TRUE(journal_->noteFailedAttempt(late, "status 503", error)) << error;
  const auto rows = journal_->pendingRows(0);
  EXPECT_EQ(rows[0].attempts, 2);
  EXPECT_EQ(rows[0].lastError, "status 503");
  EXPECT_EQ(rows[1].attempts, 0);          // the others are untouched
  EXPECT_EQ(journal_->pendingCount(), 3);  // a failed row stays to be sent again
}

TEST_F(Outbox, AnUnknownRowIsAnErrorNamingTheFile) {
  // The last pending row is the newest outbox row, so an id 100 beyond it belongs to none.
  const int64_t unknown = journal_->pendingRows(0).back().id + 100;
  // Both ways of reporting a send must fail alike, with the same message.
  for (const bool sent : {true, false}) {
    std::string error;
    EXPECT_FALSE(sent ? journal_->markSent(unknown, error)
                      : journal_->noteFailedAttempt(unknown, "cause", error));
    EXPECT_EQ(error, path_ + " holds no outbox row " + std::to_string(unknown));
  }
}

}  // namespace
}  // namespace journal_test
