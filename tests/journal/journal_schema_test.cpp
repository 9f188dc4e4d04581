// The file a journal opens: its schema version, files it must refuse, and
// paths it cannot use.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "journal_rows.h"
#include "temporary_folder.h"

namespace journal_test {
namespace {

// The file as SQLite itself sees it, without the journal's code.
class RawDatabase {
 public:
  // sqlite3_open creates a missing file, which is how the refused-file cases below get their
  // databases.
  explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDatabase() { sqlite3_close(db_); }
  // sqlite3_exec runs every statement in the text, so one call can carry several separated by
  // semicolons. It stops at the first that fails, and the exception then names the whole text.
  void run(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      // The message is SQLite's memory: it is copied before it is freed, and freed before the
      // throw.
      const std::string text = message != nullptr ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(sql + ": " + text);
    }
  }
  // Gives the first column of the first row as text, so a count of one reads "1"; a query without
  // rows gives an empty string.
  std::string value(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    std::string text;
    if (sqlite3_step(statement) == SQLITE_ROW)
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The column's text belongs to the statement and ends with it, hence the copy into a string
    // beforehand.
    sqlite3_finalize(statement);
    return text;
  }

 private:
  sqlite3* db_ = nullptr;
};

class JournalSchema : public ::testing::Test {
 protected:
  // Declared before path_, whose initializer asks this folder for a file name; members are
  // initialized in declaration order.
  test_support::TemporaryFolder folder_;
  std::string path_ = folder_.file("Results.db");
};

TEST_F(JournalSchema, AFreshFileGetsTheCurrentVersionInWalMode) {
  // The returned journal is destroyed at the end of this statement, so the checks below read what
  // it left in the file.
  openJournal(path_);
  RawDatabase file(path_);
  EXPECT_EQ(file.value("PRAGMA user_version"), std::to_string(app::currentJournalVersion()));
  // WAL mode is stored in the database file, so a separate connection reports it too.
  EXPECT_EQ(file.value("PRAGMA journal_mode"), "wal");
  for (const char* index : {"runs_by_start", "runs_by_barcode", "outbox_by_sent"}) {
    EXPECT_EQ(file.value(std::string("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                     "name = '") +
                         index + "'"),
              "1")
        << index;
  }
}

TEST_F(JournalSchema, OpeningAgainKeepsRowsAndVersion) {
  // The temporary journal lives only for this statement; the row must come from the file when the
  // next one opens.
  recordOrThrow(*openJournal(path_), makeRow("kept", "2026-12-16T08:00:00.000Z"));
  const auto again = openJournal(path_);
  std::string error;
  EXPECT_EQ(runIds(again->query({}, error)), std::vector<std::string>{"kept"});
  EXPECT_EQ(RawDatabase(path_).value("PRAGMA user_version"),
            std::to_string(app::currentJournalVersion()));
}

// A file of the first schema (before gang slots) gains the slot and port
// columns and keeps its rows, which read as runs outside gang mode.
TEST_F(JournalSchema, AFileOfTheFirstVersionIsMigratedWithItsRows) {
  {
    // The inner scope ends this journal before the raw connection alters its tables.
    const auto journal = openJournal(path_);
    recordOrThrow(*journal, makeRow("old", "2026-12-16T08:00:00.000Z"));
  }
  {
    RawDatabase file(path_);
    // Turns a current file into an old one by undoing the later change: both columns go and the
    // version is set back to 1, so the next open has to migrate.
    file.run(
        "ALTER TABLE runs DROP COLUMN slot; ALTER TABLE runs DROP COLUMN port; PRAGMA user_version "
        "= 1");
  }
  const auto again = openJournal(path_);
  app::JournalRow gang = makeRow("gang", "2026-12-16T08:01:00.000Z");
  gang.slot = 3;
  gang.port = "1-1.3";
  recordOrThrow(*again, gang);
  std::string error;
  // The later run is listed first: rows[0] is "gang" with its slot and port intact, rows[1] is
  // "old", for which the regained columns read as 0 and an empty string.
  const std::vector<app::JournalRow> rows = again->query({}, error);
  ASSERT_EQ(rows.size(), 2u) << error;
  EXPECT_EQ(std::make_pair(rows[0].slot, rows[0].port), std::make_pair(3, std::string("1-1.3")));
  EXPECT_EQ(std::make_pair(rows[1].slot, rows[1].port), std::make_pair(0, std::string()));
  EXPECT_EQ(RawDatabase(path_).value("PRAGMA user_version"),
            std::to_string(app::currentJournalVersion()));
}

// Files the journal must leave exactly as they are, with a message naming
// the file and what is wrong.
TEST_F(JournalSchema, FilesOfOthersAreRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* because;
  };
  const Case cases[] = {
      {"newer version",
       [](const std::string& path) {
         // The version is one above the current one, whatever that is, so this case stays valid
         // when the schema version is raised.
         RawDatabase file(path);
         file.run("CREATE TABLE runs (id INTEGER PRIMARY KEY, future TEXT)");
         file.run("PRAGMA user_version = " + std::to_string(app::currentJournalVersion() + 1));
       },
       "a results journal of a newer version of this tool"},
      {"another program's database",
       [](const std::string& path) { RawDatabase(path).run("CREATE TABLE songs (title TEXT)"); },
       "an SQLite database of another program"},
      {"no database at all",
       [](const std::string& path) { test_support::writeBytes(path, std::string(4096, 'x')); },
       "file is not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file; on the first pass there is none yet, and remove then just
    // returns false.
    std::filesystem::remove(path_);
    c.make(path_);
    // Read after the raw connection has closed, so these are the finished file's bytes, to be
    // compared after the refusal.
    const std::string before = test_support::readBytes(path_);
    std::string error;
    EXPECT_EQ(app::Journal::open(path_, error), nullptr);
    EXPECT_NE(error.find(path_), std::string::npos) << error;
    EXPECT_NE(error.find(c.because), std::string::npos) << error;
    EXPECT_EQ(test_support::readBytes(path_), before);
    // Comparing the main file alone would miss a write-ahead log left beside it, so that is looked
    // for separately.
    EXPECT_FALSE(std::filesystem::exists(path_ + "-wal"));
  }
}

TEST_F(JournalSchema, PathsThatCannotHoldAJournalAreNamed) {
  // An ordinary file, used below as if it were a folder, so nothing can be created beneath it.
  const std::string plainFile = folder_.file("plain");
  test_support::writeBytes(plainFile, "text");
  const std::string folder = folder_.file("folder");
  std::filesystem::create_directory(folder);
  struct Case {
    std::string path;
    app::JournalOpening opening;
    const char* because;
  };
  // The third case depends on the opening mode: openJournal, which passes none, creates a missing
  // file, whereas ExistingOnly has to report it.
  const Case cases[] = {
      {plainFile + "/Results.db", app::JournalOpening::CreateWhenMissing, "cannot open"},
      {folder, app::JournalOpening::CreateWhenMissing, "it is a folder"},
      {folder_.file("missing.db"), app::JournalOpening::ExistingOnly,
       "no run has been journalled there yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(app::Journal::open(c.path, error, c.opening), nullptr);
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.because), std::string::npos) << error;
  }
  // Reading never creates the file it looked for.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("missing.db")));
}

}  // namespace
}  // namespace journal_test
