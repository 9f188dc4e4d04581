// A verdict is on disk once record() returned: a process killed right after
// it (no destructor, no close, no checkpoint) leaves the row readable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "journal_rows.h"
#include "temporary_folder.h"

namespace journal_test {
namespace {

TEST(JournalDurability, AVerdictOutlivesAKillRightAfterRecord) {
  test_support::TemporaryFolder folder;
  const std::string path = folder.file("Results.db");
  const app::JournalRow row = makeRow("killed", "2026-12-16T08:00:00.000Z", "BC-KILL", "FAIL");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    const auto journal = app::Journal::open(path, error);
    if (!journal || !journal->record(row, outboxFor(row.runId), error)) ::_exit(1);
    ::raise(SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child could not record (status " << status << ")";
  // The row is still in the write-ahead log the killed process left behind.
  EXPECT_TRUE(std::filesystem::exists(path + "-wal"));

  const auto journal = openJournal(path);
  std::string error;
  const auto rows = journal->query({}, error);
  ASSERT_EQ(rows.size(), 1u) << error;
  EXPECT_EQ(describe(rows[0]), describe(row));
  EXPECT_EQ(journal->pendingCount(), 1);
}

}  // namespace
}  // namespace journal_test
