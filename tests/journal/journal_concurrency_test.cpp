// Writers at once: threads sharing one journal, and processes with a
// journal each on the same file (flash --parallel's children). No row may
// be lost, and no writer may fail for the other's lock.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <set>
#include <thread>

#include "journal_rows.h"
#include "temporary_folder.h"

namespace journal_test {
namespace {

constexpr int kWriters = 4;
constexpr int kRowsEach = 25;

// Writer `writer`'s rows, each with an outbox entry; false at the first that fails.
bool recordRows(app::Journal& journal, int writer, std::string& error) {
  for (int i = 0; i < kRowsEach; ++i) {
    const std::string id = "w" + std::to_string(writer) + "-" + std::to_string(i);
    if (!journal.record(makeRow(id, "2026-12-16T08:00:00.000Z"), outboxFor(id), error))
      return false;
  }
  return true;
}

void expectEveryRow(app::Journal& journal) {
  std::string error;
  const auto ids = runIds(journal.query({}, error));
  EXPECT_TRUE(error.empty()) << error;
  const std::set<std::string> distinct(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kWriters * kRowsEach));
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kRowsEach; ++i)
      EXPECT_EQ(distinct.count("w" + std::to_string(writer) + "-" + std::to_string(i)), 1u);
  }
  EXPECT_EQ(journal.pendingCount(), kWriters * kRowsEach);
}

TEST(JournalConcurrency, ThreadsSharingOneJournalLoseNothing) {
  test_support::TemporaryFolder folder;
  const auto journal = openJournal(folder.file("Results.db"));
  std::vector<std::string> errors(kWriters);
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.emplace_back([&, writer] { recordRows(*journal, writer, errors[writer]); });
  }
  for (std::thread& writer : writers) writer.join();
  for (const std::string& error : errors) EXPECT_TRUE(error.empty()) << error;
  expectEveryRow(*journal);
}

#ifndef _WIN32  // the writers are forked children
TEST(JournalConcurrency, ProcessesWritingOneFileLoseNothing) {
  test_support::TemporaryFolder folder;
  const std::string path = folder.file("Results.db");
  // Each child opens the file itself, the first ones racing to create it.
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string error;
      const auto journal = app::Journal::open(path, error);
      const bool recorded = journal && recordRows(*journal, writer, error);
      if (!recorded) std::fprintf(stderr, "writer %d: %s\n", writer, error.c_str());
      ::_exit(recorded ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: see above";
  }
  expectEveryRow(*openJournal(path));
}
#endif

}  // namespace
}  // namespace journal_test
