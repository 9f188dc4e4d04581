// A shift's figures over a journal written by the journal itself: counts,
// yield, first-pass yield, the failures' order, pace, run times, and the
// filters' edges.
#include "app/journal/journal_stats.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "journal_rows.h"
#include "temporary_folder.h"

namespace journal_test {
namespace {

struct ShiftRun {
  const char* id;
  const char* startedAt;
  const char* barcode;
  const char* verdict;
  int errorCode;
  const char* defectCode;
  int64_t durationMs;
  const char* station;
};

// Recorded in this order: B1's passing retry before its failed first run.
const ShiftRun kShift[] = {
    {"r2", "2026-12-16T08:10:00.000Z", "B1", "PASS", 0, "", 12000, "ST01"},
    {"r1", "2026-12-16T08:00:00.000Z", "B1", "FAIL", 21, "MT02", 10000, "ST01"},
    {"r3", "2026-12-16T08:20:00.000Z", "B2", "PASS", 0, "", 11000, "ST01"},
    {"r4", "2026-12-16T08:30:00.000Z", "", "FAIL", 19, "MT01", 30000, "ST01"},
    {"r5", "2026-12-16T08:40:00.000Z", "", "PASS", 0, "", 9000, "ST01"},
    {"r6", "2026-12-16T08:50:00.000Z", "B3", "FAIL", 19, "MT01", 13000, "ST02"},
    {"r7", "2026-12-16T09:00:00.000Z", "B3", "FAIL", 21, "MT02", 14000, "ST02"},
    {"r8", "2026-12-16T09:10:00.000Z", "B4", "FAIL", 7, "", 15000, "ST02"},
    {"r9", "2026-12-16T09:20:00.000Z", "B5", "PASS", 0, "OK00", 8000, "ST02"},
    {"r10", "2026-12-16T10:00:00.000Z", "B2", "PASS", 0, "", 16000, "ST02"},
};

app::JournalRow rowOf(const ShiftRun& run) {
  app::JournalRow row = makeRow(run.id, run.startedAt, run.barcode, run.verdict);
  row.errorCode = run.errorCode;
  row.errorText = "error " + std::to_string(run.errorCode) + " of " + run.id;
  row.defectCode = run.defectCode;
  row.defectText = std::string("defect ") + run.defectCode;
  row.durationMs = run.durationMs;
  row.stationCode = run.station;
  return row;
}

template <typename Code>
std::vector<std::pair<Code, int64_t>> counted(const std::vector<app::FailureCount<Code>>& counts) {
  std::vector<std::pair<Code, int64_t>> pairs;
  for (const auto& count : counts) pairs.emplace_back(count.code, count.count);
  return pairs;
}

class JournalStats : public ::testing::Test {
 protected:
  app::JournalStats stats(const app::JournalQuery& filter = {}) {
    std::string error;
    app::JournalStats figures = journal_->stats(filter, error);
    EXPECT_TRUE(error.empty()) << error;
    return figures;
  }
  void recordShift() {
    for (const ShiftRun& run : kShift) recordOrThrow(*journal_, rowOf(run));
  }

  test_support::TemporaryFolder folder_;
  std::unique_ptr<app::Journal> journal_ = openJournal(folder_.file("Results.db"));
};

TEST_F(JournalStats, FiguresOfAShift) {
  recordShift();
  const app::JournalStats figures = stats();
  EXPECT_EQ(figures.units, 10);
  EXPECT_EQ(figures.passed, 5);
  EXPECT_EQ(figures.failed, 5);
  EXPECT_EQ(app::yieldPercent(figures.passed, figures.units), 50.0);
  // B1 failed first (its pass came later), B3 and B4 failed, B2 and B5 passed
  // first; the two rows without a barcode are units of their own, one passed.
  EXPECT_EQ(figures.firstPassUnits, 7);
  EXPECT_EQ(figures.firstPassPassed, 3);
  // Most frequent first, a tie by code: 19 before 21, and 7 last though lowest.
  EXPECT_EQ(counted(figures.failuresByError),
            (std::vector<std::pair<int, int64_t>>{{19, 2}, {21, 2}, {7, 1}}));
  EXPECT_EQ(figures.failuresByError[1].text, "error 21 of r7");  // the latest row's
  // A pass's defect code (OK00) and a failure without one are not defects.
  EXPECT_EQ(counted(figures.failuresByDefect),
            (std::vector<std::pair<std::string, int64_t>>{{"MT01", 2}, {"MT02", 2}}));
  EXPECT_EQ(figures.failuresByDefect[0].text, "defect MT01");
  EXPECT_EQ(figures.firstStartedAt, "2026-12-16T08:00:00.000Z");
  EXPECT_EQ(figures.lastStartedAt, "2026-12-16T10:00:00.000Z");
  ASSERT_TRUE(figures.unitsPerHour);
  // 10 starts from 08:00 to 10:00: 9 gaps in 2 hours.
  EXPECT_NEAR(*figures.unitsPerHour, 4.5, 1e-6);
  // Nearest rank of 10 durations: the 5th and the 10th, never an interpolation.
  EXPECT_EQ(figures.medianRunMs, 12000);
  EXPECT_EQ(figures.p95RunMs, 30000);
  // Hours as the bars show them: 08:00 had r1 to r6, 09:00 r7 to r9, 10:00 r10.
  std::vector<std::tuple<std::string, int64_t, int64_t>> hours;
  for (const app::HourCount& hour : figures.unitsByHour)
    hours.emplace_back(hour.hourStartedAt, hour.passed, hour.failed);
  EXPECT_EQ(hours, (std::vector<std::tuple<std::string, int64_t, int64_t>>{
                       {"2026-12-16T08:00:00.000Z", 3, 3},
                       {"2026-12-16T09:00:00.000Z", 1, 2},
                       {"2026-12-16T10:00:00.000Z", 1, 0}}));
  // 8 s to 30 s in 2-second bins: twelve of them, the empty ones between included.
  std::vector<int64_t> perBin;
  for (const app::RunTimeBin& bin : figures.runTimeBins) perBin.push_back(bin.runs);
  EXPECT_EQ(perBin, (std::vector<int64_t>{2, 2, 2, 2, 1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(figures.runTimeBins.front().fromMs, 8000);
  EXPECT_EQ(figures.runTimeBins.back().toMs, 32000);
}

TEST(RunTimeBinWidth, TheSmallestRoundWidthThatNeedsAtMostTwelveBins) {
  struct Case {
    int64_t shortest, longest, width;
  };
  for (const Case& each : {Case{5, 5, 1}, Case{0, 11, 1}, Case{0, 12, 2}, Case{8000, 30000, 2000},
                           Case{0, 119999, 10000}, Case{0, 120000, 20000},
                           Case{0, 1000000, 100000}, Case{99999, 100000, 1}}) {
    EXPECT_EQ(app::runTimeBinWidth(each.shortest, each.longest), each.width)
        << each.shortest << ".." << each.longest;
  }
}

TEST_F(JournalStats, FewRunsGiveZerosAndNoFigureThatWouldDivideByZero) {
  const app::JournalStats empty = stats();
  EXPECT_EQ(empty.units, 0);
  EXPECT_EQ(empty.passed, 0);
  EXPECT_EQ(empty.failed, 0);
  EXPECT_EQ(empty.firstPassUnits, 0);
  EXPECT_FALSE(app::yieldPercent(empty.passed, empty.units));
  EXPECT_FALSE(empty.unitsPerHour);
  EXPECT_FALSE(empty.medianRunMs);
  EXPECT_FALSE(empty.p95RunMs);
  EXPECT_TRUE(empty.failuresByError.empty());
  EXPECT_TRUE(empty.failuresByDefect.empty());
  EXPECT_TRUE(empty.firstStartedAt.empty());
  EXPECT_TRUE(empty.unitsByHour.empty());
  EXPECT_TRUE(empty.runTimeBins.empty());

  recordOrThrow(*journal_, rowOf(kShift[0]));
  const app::JournalStats one = stats();
  EXPECT_EQ(one.units, 1);
  EXPECT_FALSE(one.unitsPerHour);
  EXPECT_EQ(one.medianRunMs, 12000);
  EXPECT_EQ(one.p95RunMs, 12000);
  ASSERT_EQ(one.runTimeBins.size(), 1u);
  EXPECT_EQ(one.runTimeBins[0].runs, 1);

  // Two runs at the same moment: no time between them to divide by.
  app::JournalRow same = rowOf(kShift[0]);
  same.runId = "same";
  recordOrThrow(*journal_, same);
  EXPECT_FALSE(stats().unitsPerHour);
}

TEST_F(JournalStats, FiltersSelectTheSameRowsAsTheListing) {
  recordShift();
  struct Case {
    const char* name;
    app::JournalQuery filter;
    int64_t units;
    int64_t firstPassUnits;
    int64_t firstPassPassed;
  };
  const Case cases[] = {
      {"since is inclusive", {.since = "2026-12-16T08:50:00.000Z"}, 5, 4, 2},
      {"since as typed", {.since = "2026-12-16T08:50"}, 5, 4, 2},
      {"until is exclusive", {.until = "2026-12-16T08:50:00.000Z"}, 5, 4, 2},
      // B1's first run in this window is its pass.
      {"a window", {.since = "2026-12-16T08:10", .until = "2026-12-16T08:50"}, 4, 4, 3},
      {"a station", {.station = "ST02"}, 5, 4, 2},
      {"an unknown station", {.station = "ST9"}, 0, 0, 0},
      {"a station's window", {.since = "2026-12-16T08:10", .station = "ST01"}, 4, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::JournalStats figures = stats(c.filter);
    EXPECT_EQ(figures.units, c.units);
    EXPECT_EQ(figures.firstPassUnits, c.firstPassUnits);
    EXPECT_EQ(figures.firstPassPassed, c.firstPassPassed);
    std::string error;
    EXPECT_EQ(static_cast<int64_t>(journal_->query(c.filter, error).size()), c.units);
  }
}

}  // namespace
}  // namespace journal_test
