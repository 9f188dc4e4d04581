// The shift counters and the statistics window's report: which runs belong
// to the shift that is on, and what the counters line and the report make of
// them. On a time zone of fixed offset, so that no test depends on the
// machine's.
#include "station/statistics/shift_statistics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "journal_rows.h"
#include "station/statistics/statistics_export.h"
#include "temporary_folder.h"

namespace {

using namespace std::chrono;
using platform::LocalTime;
using platform::WallTime;

// The offset is fixed, so local times in these tests convert the same way on each machine and in
// each season.
const platform::FixedOffsetZone kCentralEurope{hours(1)};

// The moment of a local time in that zone.
WallTime at(int day, int hour, int minute = 0) {
  // The month is fixed at December 2026 and the day number may be 0: at(0, 22) stands for 22:00 on
  // 30 November, which lets a case step back over the start of the month.
  return kCentralEurope.moment({2026, 12, day, hour, minute});
}

TEST(ShiftSchedule, ReadsTimesOfDayAndRefusesAnythingElse) {
  for (const char* good : {"06:00,14:00,22:00", " 22:00 , 6:00", "00:00", "23:59"})
    EXPECT_TRUE(station::ShiftSchedule::parse(good)) << good;
  // Refused here are an empty setting, hours or minutes out of range, a missing or three-digit
  // minute, a wrong separator, a sign, and a trailing comma that leaves an empty entry. One bad
  // entry spoils the whole list, as "06:00;14:00" and "06:00," show.
  for (const char* bad :
       {"", "25:00", "6", "06:60", "06:00;14:00", "ab:cd", "06:00,", "0600", "-1:00", "06:000"})
    EXPECT_FALSE(station::ShiftSchedule::parse(bad)) << bad;
}

TEST(ShiftSchedule, TheShiftOnNowStartedAtTheLatestStartBeforeIt) {
  // The starts are given out of order, so the cases below hold only if the choice does not depend
  // on the order in which they were written.
  const auto schedule = station::ShiftSchedule::parse("14:00, 06:00, 22:00");
  ASSERT_TRUE(schedule);
  struct Case {
    WallTime now, start;
  };
  for (const Case& each : {
           Case{at(16, 5, 59), at(15, 22)},  // before the day's first start: last night's
           Case{at(16, 6), at(16, 6)},       // a start belongs to the shift it begins
           Case{at(16, 13, 59), at(16, 6)}, Case{at(16, 23, 30), at(16, 22)},
           Case{at(1, 0, 10), at(0, 22)},  // across the month's first midnight
       }) {
    EXPECT_EQ(schedule->shiftStart(each.now, kCentralEurope), each.start)
        << kCentralEurope.local(each.now).hour << ":" << kCentralEurope.local(each.now).minute;
  }
  // A schedule built without a setting has midnight as its start, so 00:30 belongs to the shift
  // from 00:00 of the same day.
  EXPECT_EQ(station::ShiftSchedule().shiftStart(at(16, 0, 30), kCentralEurope), at(16, 0));
}

// Gives each test an empty journal in its own folder and a clock that stands at 09:30 on the 16th.
// Tests record runs by local time and then build the statistics over that journal.
class ShiftStatistics : public ::testing::Test {
 protected:
  // A run that started at a local time of the zone above.
  void record(const char* id, WallTime startedAt, const char* verdict, int errorCode = 0,
              int64_t durationMs = 12000) {
    // The row carries its start as UTC text while the tests speak in local time, so the hour
    // labels expected below come out only if the report converts them back through the zone.
    app::JournalRow row =
        journal_test::makeRow(id, app::utcText(startedAt), std::string("B-") + id, verdict);
    row.errorCode = errorCode;
    // The text repeats the code, which is why the export row for code 19 reads "19 error 19".
    row.errorText = "error " + std::to_string(errorCode);
    row.durationMs = durationMs;
    journal_test::recordOrThrow(*journal_, row);
  }
  station::ShiftStatistics statistics(const std::string& shiftStarts) {
    // The clock callback reads now_ through the fixture each time it is called, so the returned
    // object must not outlive the test.
    return station::ShiftStatistics(shiftStarts, kCentralEurope, [this] { return now_; });
  }

  // Declared before journal_, so it is destroyed after it: the journal is gone before its folder
  // is removed.
  test_support::TemporaryFolder folder_;
  std::unique_ptr<app::Journal> journal_ = journal_test::openJournal(folder_.file("Results.db"));
  WallTime now_ = at(16, 9, 30);
};

TEST_F(ShiftStatistics, TheCountersCountTheRunsOfTheShiftThatIsOn) {
  EXPECT_EQ(statistics("06:00,14:00,22:00").counterLine(*journal_),
            "Shift from 06:00: no units yet");
  // One minute before the 06:00 start, so this run is left out of the first count, while "a" at
  // exactly 06:00 is in. That gives 2 of 3, or 66.7 %; counted from midnight the run joins in and
  // makes 3 of 4, or 75.0 %.
  record("night", at(16, 5, 59), "PASS");  // the shift before
  record("a", at(16, 6), "PASS");
  record("b", at(16, 7, 15), "FAIL", 19);
  record("c", at(16, 9, 10), "PASS");
  EXPECT_EQ(statistics("06:00,14:00,22:00").counterLine(*journal_),
            "Shift from 06:00: 2 passed, 1 failed, yield 66.7 %");
  // Midnight by default; an unreadable setting counts from midnight and says so.
  EXPECT_EQ(statistics("00:00").counterLine(*journal_),
            "Shift from 00:00: 3 passed, 1 failed, yield 75.0 %");
  // The unreadable setting yields the same counts as "00:00"; only the note in the line and
  // settingProblem(), which quotes the setting, tell the two apart.
  const station::ShiftStatistics unreadable = statistics("6 o'clock");
  EXPECT_EQ(unreadable.counterLine(*journal_),
            "Shift from 00:00 (ShiftStarts unreadable): 3 passed, 1 failed, yield 75.0 %");
  EXPECT_NE(unreadable.settingProblem().find("[Station] ShiftStarts=6 o'clock"), std::string::npos);
}

TEST_F(ShiftStatistics, TheReportHasEveryHourOfTheShiftTheParetoAndTheRunTimes) {
  record("a", at(16, 6, 5), "PASS", 0, 10000);
  record("b", at(16, 6, 40), "FAIL", 19, 11000);
  record("c", at(16, 8, 20), "FAIL", 19, 30000);
  record("d", at(16, 8, 50), "FAIL", 7, 12500);
  const station::StatisticsReport report = statistics("06:00,14:00").report(*journal_);
  EXPECT_EQ(report.title, "Shift from 06:00, 2026-12-16");
  EXPECT_TRUE(report.problem.empty());
  // 06:00 to 09:00 local, 07:00 without runs; labels in local time.
  std::vector<std::tuple<std::string, int64_t, int64_t>> hours;
  // Runs at 06:05 and 06:40 share the 06:00 bar, and 08:20 and 08:50 the 08:00 bar. The bars end
  // with the hour of now_, 09:30, not with the shift's end at 14:00.
  for (const station::HourBar& bar : report.hours)
    hours.emplace_back(bar.label, bar.passed, bar.failed);
  EXPECT_EQ(hours, (std::vector<std::tuple<std::string, int64_t, int64_t>>{
                       {"06:00", 1, 1}, {"07:00", 0, 0}, {"08:00", 0, 2}, {"09:00", 0, 0}}));
  ASSERT_EQ(report.errorCodes.size(), 2u);
  // Codes come by falling count: 19 twice, then 7 once. The cumulative share is 2 of 3 failures,
  // 66.7 %, then 3 of 3.
  EXPECT_EQ(report.errorCodes[0].code, "19");
  EXPECT_EQ(report.errorCodes[0].count, 2);
  EXPECT_NEAR(report.errorCodes[0].cumulativePercent, 66.7, 0.05);
  EXPECT_NEAR(report.errorCodes[1].cumulativePercent, 100.0, 1e-9);
  // Bins are 2 s wide and include their lower edge: 10000 and 11000 ms fall in the first, and
  // 30000 ms opens the last.
  EXPECT_EQ(report.runTimes.front().label, "10-12 s");
  EXPECT_EQ(report.runTimes.back().label, "30-32 s");
  // Figures are reached by position, so one inserted before the yield breaks this check. One pass
  // in four runs gives 25.0 %.
  EXPECT_EQ(report.figures[3].name, "Yield");
  EXPECT_EQ(report.figures[3].value, "25.0 %");

  const std::string csv = station::statisticsCsv(report);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. The
  // title is quoted because it contains a comma, and unused columns stay empty.
  EXPECT_EQ(
      csv.rfind(
          "section,item,value,passed,failed\r\nshift,title,\"Shift from 06:00, 2026-12-16\",,\r\n",
          0),
      0u)
      << csv;
  EXPECT_NE(csv.find("units per hour,08:00,2,0,2\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("failures by error code,19 error 19,2,,\r\n"), std::string::npos) << csv;
}

TEST_F(ShiftStatistics, AnEmptyShiftHasItsHoursAndNoFiguresToDivide) {
  // At 09:30 a shift from 09:00 has only its first hour, which is shown although it has no runs.
  // With no units to divide by, the yield is "n/a".
  const station::StatisticsReport report = statistics("09:00").report(*journal_);
  ASSERT_EQ(report.hours.size(), 1u);
  EXPECT_EQ(report.hours[0].label, "09:00");
  EXPECT_TRUE(report.errorCodes.empty());
  EXPECT_TRUE(report.runTimes.empty());
  EXPECT_EQ(report.figures[3].value, "n/a");
}

}  // namespace

TEST(StatisticsExport, ThePictureAndItsRowsShareOneName) {
  struct Case {
    const char *chosen, *picture, *rows;
  };
  // Only a ".png" ending is replaced for the rows; another ending is kept and added to, so
  // "shift.csv" gives "shift.csv.png". The dot in the folder "a.b" does not count as an ending.
  for (const Case& each :
       {Case{"/tmp/a/shift.png", "/tmp/a/shift.png", "/tmp/a/shift.csv"},
        Case{"/tmp/a/shift", "/tmp/a/shift.png", "/tmp/a/shift.csv"},
        Case{"/tmp/a/shift.csv", "/tmp/a/shift.csv.png", "/tmp/a/shift.csv.csv"},
        Case{"/tmp/a.b/Schicht früh", "/tmp/a.b/Schicht früh.png", "/tmp/a.b/Schicht früh.csv"}}) {
    const station::ExportFiles files = station::exportFilesFor(each.chosen);
    EXPECT_EQ(files.picture, each.picture);
    EXPECT_EQ(files.rows, each.rows);
  }
}

TEST(StatisticsExport, TheRowsAreWrittenOrTheFileIsNamed) {
  test_support::TemporaryFolder folder;
  station::StatisticsReport report;
  report.title = "Shift from 06:00, 2026-12-16";
  // The stamp writes the time without a colon, which Windows does not allow in file names.
  report.shiftStamp = "2026-12-16 0600";
  report.figures = {{"Units", "3"}};
  EXPECT_EQ(station::defaultExportName(report), "statistics 2026-12-16 0600.png");
  const std::string rows = folder.file("shift.csv");
  // An empty string means success; otherwise the text names the file that failed.
  EXPECT_EQ(station::writeExportRows(report, rows), "");
  // Binary mode keeps the CRLF line ends as written, so the comparison is byte for byte.
  std::ifstream written(rows, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
            station::statisticsCsv(report));

  // The parent folder is never created, so opening the file fails. Only the start of the message
  // is compared, leaving the reason after it open.
  const std::string nowhere = folder.file("no such folder/shift.csv");
  const std::string error = station::writeExportRows(report, nowhere);
  EXPECT_EQ(error.rfind("Cannot write " + nowhere + ": ", 0), 0u) << error;
}
