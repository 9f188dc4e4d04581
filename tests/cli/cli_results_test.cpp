// tavrel-isp results over a journal written by the journal itself: the
// filters, the three forms of output, and a journal that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/journal/journal_fields.h"
#include "journal_rows.h"
#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

using nlohmann::json;

// Gives each test a folder of its own and a journal path in it. The journal file does not exist
// until a test opens it, which the test for a missing journal relies on.
class CliResults : public ::testing::Test {
 protected:
  // Runs `tavrel-isp results --journal JOURNAL` with `options`.
  ProcessResult results(std::vector<std::string> options) {
    // The fixed words go in front, so `options` can hold only what follows them. `results stats`
    // needs its word before --journal, so those tests call runTavrelIsp themselves.
    options.insert(options.begin(), {"results", "--journal", journal_});
    return runTavrelIsp(options);
  }
  // The run ids of a --json listing, in its order.
  std::vector<std::string> listedIds(std::vector<std::string> options) {
    options.push_back("--json");
    const ProcessResult result = results(options);
    // EXPECT, not ASSERT: an ASSERT returns without a value, which a function that returns the ids
    // can't do.
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    std::vector<std::string> ids;
    for (const json& row : json::parse(result.standardOutput)) ids.push_back(row["runId"]);
    return ids;
  }

  // Must stay declared before journal_, whose initializer uses it.
  test_support::TemporaryFolder folder_;
  const std::string journal_ = folder_.file("Results.db");
};

TEST_F(CliResults, FiltersSelectRowsNewestFirst) {
  {
    // The block ends the test's own hold on the journal before tavrel-isp opens the same file.
    const auto journal = journal_test::openJournal(journal_);
    // Two rows sit on the edges of a day: this one a millisecond before midnight, "next" exactly
    // on midnight. They show which side of a limit a row falls on.
    journal_test::recordOrThrow(*journal,
                                journal_test::makeRow("night", "2026-12-15T23:59:59.999Z", "B1"));
    journal_test::recordOrThrow(*journal,
                                journal_test::makeRow("morning", "2026-12-16T08:00:00.000Z", "B2"),
                                journal_test::outboxFor("morning"));
    journal_test::recordOrThrow(*journal,
                                journal_test::makeRow("noon", "2026-12-16T12:00:00.000Z", "B1"),
                                journal_test::outboxFor("noon"));
    // Like "night", recorded without an outbox entry, so --pending must not list it. With
    // morning's marked as sent, only "noon" is still pending.
    journal_test::recordOrThrow(*journal,
                                journal_test::makeRow("next", "2026-12-17T00:00:00.000Z", "B3"));
    std::string error;
    ASSERT_TRUE(journal->markSent(journal->pendingRows(1)[0].id, error)) << error;  // morning's
  }
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> expected;
  };
  // A bare date means its midnight in UTC; --since includes its moment and --until leaves it out.
  // So --until 2026-12-16 keeps only "night", and --until 2026-12-17 drops "next", which started
  // exactly then. Starting at 08:00:01 loses "morning", starting at 08:00Z keeps it. Filters
  // combine, and --limit keeps the newest of the rows they leave.
  const Case cases[] = {
      {{}, {"next", "noon", "morning", "night"}},
      {{"--since", "2026-12-16"}, {"next", "noon", "morning"}},
      {{"--until", "2026-12-16"}, {"night"}},
      {{"--since", "2026-12-16 08:00:01", "--until", "2026-12-17"}, {"noon"}},
      {{"--since", "2026-12-16T08:00Z"}, {"next", "noon", "morning"}},
      {{"--barcode", "B1"}, {"noon", "night"}},
      {{"--limit", "2"}, {"next", "noon"}},
      {{"--pending"}, {"noon"}},
      {{"--barcode", "B1", "--since", "2026-12-16", "--limit", "1"}, {"noon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    EXPECT_EQ(listedIds(c.options), c.expected);
  }
}

TEST_F(CliResults, CsvQuotesCellsAndKeepsFormulasFromRunning) {
  struct Case {
    const char* barcode;
    const char* cell;
  };
  // Two rules meet here. A cell with a comma, a quote, CR or LF is put in quotes and its own
  // quotes are doubled. A cell that starts with =, +, - or @ gets an apostrophe in front, so a
  // spreadsheet shows it as text. The HYPERLINK cell needs both: the apostrophe belongs to the
  // cell's text and so stands inside the quotes.
  const Case cases[] = {
      {"KB0001", "KB0001"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"=1+2", "'=1+2"},
      {"+49", "'+49"},
      {"-3", "'-3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
      {"a=b", "a=b"},  // only a leading sign starts a formula
  };
  {
    const auto journal = journal_test::openJournal(journal_);
    int i = 0;
    for (const Case& c : cases) {
      // Each row has its own run id, id1 and up, and its own barcode, so each filter below finds
      // exactly one row.
      journal_test::recordOrThrow(
          *journal,
          journal_test::makeRow("id" + std::to_string(++i), "2026-12-16T08:00:00.000Z", c.barcode));
    }
  }
  // Built from the journal's own field list, so the expected header follows when a field is added
  // or moved.
  std::string header;
  for (const app::JournalField& field : app::journalFields())
    header += (header.empty() ? "" : ",") + std::string(field.name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.barcode);
    // Joined with '=' so that a barcode such as -3 can't be taken for an option of its own.
    const ProcessResult result = results({"--csv", std::string("--barcode=") + c.barcode});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string& text = result.standardOutput;
    // rfind from position 0 can match only at the start, so this checks that the output begins
    // with the header line.
    EXPECT_EQ(text.rfind(header + "\r\n", 0), 0u) << text;
    // The barcode cell, between the machine number and the chip of journal_test::makeRow.
    EXPECT_NE(text.find(",MC3," + std::string(c.cell) + ",SN8F2251,"), std::string::npos) << text;
    // The last row ends in CRLF as well, not only the header.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
}

TEST_F(CliResults, JsonIsOneArrayWithEveryField) {
  {
    const auto journal = journal_test::openJournal(journal_);
    // The older of the two rows. Listings are newest first, so it is rows[1] below.
    journal_test::recordOrThrow(
        *journal, journal_test::makeRow("a", "2026-12-16T08:00:00.000Z", "B1", "FAIL"));
    journal_test::recordOrThrow(*journal, journal_test::makeRow("b", "2026-12-16T09:00:00.000Z"));
  }
  const ProcessResult result = results({"--json"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const json rows = json::parse(result.standardOutput);  // throws on a second value
  ASSERT_TRUE(rows.is_array());
  ASSERT_EQ(rows.size(), 2u);
  const app::JournalRow expected =
      journal_test::makeRow("a", "2026-12-16T08:00:00.000Z", "B1", "FAIL");
  // The size is checked as well as each field, so a key that is not in the field list fails the
  // test.
  EXPECT_EQ(rows[1].size(), app::journalFields().size() + 1);  // and schemaVersion
  for (const app::JournalField& field : app::journalFields()) {
    SCOPED_TRACE(field.name);
    const json& value = rows[1].at(field.name);
    // fieldText answers text, so a JSON number is compared through its dump: error code 19 as
    // "19". A string is taken without its JSON quotes.
    EXPECT_EQ(value.is_string() ? value.get<std::string>() : value.dump(),
              app::fieldText(expected, field));
  }
  // The comparison above would also accept "19" in quotes; this one insists on a number.
  EXPECT_TRUE(rows[1]["errorCode"].is_number());
  // No match still prints a valid value, an empty array, so a script need not treat it apart.
  EXPECT_EQ(results({"--json", "--barcode", "none"}).standardOutput, "[]\n");
}

TEST_F(CliResults, TheTableAlignsItsColumns) {
  {
    const auto journal = journal_test::openJournal(journal_);
    journal_test::recordOrThrow(*journal, journal_test::makeRow("a", "2026-12-16T08:00:00.000Z",
                                                                "LONG-BARCODE-0001", "FAIL"));
    journal_test::recordOrThrow(*journal,
                                journal_test::makeRow("b", "2026-12-16T09:00:00.000Z", "B"));
  }
  const ProcessResult result = results({});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  std::vector<std::string> lines;
  std::istringstream text(result.standardOutput);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // The header and two rows, newest first: lines[1] has the barcode "B", lines[2] the long one.
  ASSERT_EQ(lines.size(), 3u) << result.standardOutput;
  EXPECT_EQ(lines[0].rfind("Started (UTC)", 0), 0u);
  // The device column starts at the same place on every line, past the longest barcode.
  const std::size_t device = lines[0].find("Device");
  // The short barcode has to be padded to the width of the long one for this to hold.
  EXPECT_EQ(lines[1].find("/dev/hidraw3"), device);
  EXPECT_EQ(lines[2].find("/dev/hidraw3"), device);
  // LONG-BARCODE-0001 has 17 characters, so the device column starts at least one character after
  // its end.
  EXPECT_GT(device, lines[2].find("LONG-BARCODE-0001") + 17);
  EXPECT_NE(lines[2].find("19 Get User Code CheckSum : Blank Check Failed!!"), std::string::npos);

  // The text form says that nothing matched and names the journal, where --json prints [].
  EXPECT_EQ(results({"--barcode", "none"}).standardOutput, "No run in " + journal_ + " matches.\n");
}

TEST_F(CliResults, StatsAsJsonAndAsTextForAShift) {
  {
    const auto journal = journal_test::openJournal(journal_);
    journal_test::recordOrThrow(
        *journal, journal_test::makeRow("a", "2026-12-16T08:00:00.000Z", "B1", "FAIL"));
    journal_test::recordOrThrow(*journal,
                                journal_test::makeRow("b", "2026-12-16T09:00:00.000Z", "B1"));
    journal_test::recordOrThrow(*journal,
                                journal_test::makeRow("c", "2026-12-16T10:00:00.000Z", "B2"));
    journal_test::recordOrThrow(*journal,
                                journal_test::makeRow("d", "2026-12-17T10:00:00.000Z", "B3"));
  }
  // Leaves out "d", which started on the 17th, so a, b and c count: two of three passed, 66.7 %
  // when rounded to one decimal.
  const ProcessResult jsonResult =
      runTavrelIsp({"results", "stats", "--journal", journal_, "--until", "2026-12-17", "--json"});
  ASSERT_EQ(jsonResult.exitStatus, 0) << jsonResult.standardError;
  const json stats = json::parse(jsonResult.standardOutput);
  EXPECT_EQ(stats["units"], 3);
  EXPECT_EQ(stats["failed"], 1);
  EXPECT_EQ(stats["yield_percent"], 66.7);
  // Counted per barcode, not per run: B1's later pass doesn't make up for its first failure, which
  // leaves one of two.
  EXPECT_EQ(stats["first_pass_yield_percent"], 50.0);  // B1 failed first, B2 passed
  EXPECT_EQ(stats["units_per_hour"], 1.0);
  EXPECT_EQ(stats["failures_by_error_code"], json::parse(R"([{"code": 19, "count": 1,
                             "text": "Get User Code CheckSum : Blank Check Failed!!"}])"));
  EXPECT_EQ(stats["failures_by_defect_code"][0]["code"], "MT01");
  // The hours come in order of time and carry their start. Runs a, b and c fall into three
  // different hours, hence three entries.
  EXPECT_EQ(stats["units_by_hour"][0],
            json::parse(R"({"hour": "2026-12-16T08:00:00.000Z", "passed": 0, "failed": 1})"));
  EXPECT_EQ(stats["units_by_hour"].size(), 3u);
  EXPECT_EQ(stats["run_time_bins"].size(), 1u);  // the rows' durations are all the same

  // A selection with no runs is no error: status 0 and a count of 0. Values that need at least one
  // run are null, so a script can't mistake them for a measured 0.
  const ProcessResult empty =
      runTavrelIsp({"results", "stats", "--journal", journal_, "--station", "none", "--json"});
  ASSERT_EQ(empty.exitStatus, 0) << empty.standardError;
  const json none = json::parse(empty.standardOutput);
  EXPECT_EQ(none["units"], 0);
  for (const char* key : {"yield_percent", "first_pass_yield_percent", "units_per_hour",
                          "median_run_ms", "p95_run_ms", "first_started_at"}) {
    EXPECT_TRUE(none[key].is_null()) << key;
  }

  const ProcessResult text =
      runTavrelIsp({"results", "stats", "--journal", journal_, "--since", "2026-12-16", "--until",
                    "2026-12-17", "--station", "ST01"});
  ASSERT_EQ(text.exitStatus, 0) << text.standardError;
  // Most of these pieces end with the line's newline, so a longer value fails: "Units
  // 3\n" is not found in a line that says 30.
  for (const char* line :
       {"Runs started      from 2026-12-16 before 2026-12-17 (UTC)\n", "Station           ST01\n",
        "Units             3\n", "Yield             66.7 %\n",
        "First-pass yield  50.0 %  (1 of 2 units)\n", "Units per hour    1.0\n",
        "Failures by error code\n  1  19  Get User Code CheckSum : Blank Check Failed!!\n",
        "Failures by defect code\n  1  MT01  blank check\n",
        "Units by hour (UTC)\n  2026-12-16 08:00  0 passed  1 failed\n"}) {
    EXPECT_NE(text.standardOutput.find(line), std::string::npos) << line << text.standardOutput;
  }
  // results' own options before `stats` would be lost: a usage error instead.
  EXPECT_EQ(
      runTavrelIsp({"results", "--since", "2026-12-16", "stats", "--journal", journal_}).exitStatus,
      64);
}

TEST_F(CliResults, AMissingJournalIsNamedAndNeverCreated) {
  const std::string config = folder_.file("Config.ini");
  test_support::writeBytes(config, "");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string path;
  };
  const Case cases[] = {
      {"--journal FILE",
       {"results", "--journal", folder_.file("none.db")},
       folder_.file("none.db")},
      {"the program folder of --config", {"results", "--config", config}, journal_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = runTavrelIsp(c.arguments);
    EXPECT_EQ(result.exitStatus, 64);
    EXPECT_NE(result.standardError.find(c.path + ": no run has been journalled there yet"),
              std::string::npos)
        << result.standardError;
    // The message goes to standard error alone, so a script that reads the output gets nothing it
    // could take for results.
    EXPECT_TRUE(result.standardOutput.empty());
    // Checked after the run, since opening a database for writing could leave an empty file that
    // later looks like a journal without runs.
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
}

TEST_F(CliResults, ATimeThatIsNoTimeIsAUsageError) {
  // The journal has to exist first: a missing one ends with status 64 too and would hide whether
  // the time was refused.
  journal_test::openJournal(journal_);
  // A word, a day February doesn't have, an hour past 23, an offset other than Z, and a date
  // written day first.
  for (const char* time :
       {"yesterday", "2026-02-30", "2026-12-16T24:00", "2026-12-16T08:00+01:00", "16.12.2026"}) {
    SCOPED_TRACE(time);
    const ProcessResult result = results({"--since", time});
    EXPECT_EQ(result.exitStatus, 64);
    EXPECT_NE(result.standardError.find("--since: '" + std::string(time) + "' is not a time"),
              std::string::npos)
        << result.standardError;
  }
  // The opposite case: 29 February exists in 2028, and seconds may have a fraction of a single
  // digit. The journal is empty, so this also shows that status 0 doesn't need a matching run.
  EXPECT_EQ(results({"--until", "2028-02-29T23:59:59.5"}).exitStatus, 0);  // a leap day
}

}  // namespace
}  // namespace clitest
