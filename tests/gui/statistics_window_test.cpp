// The statistics window offscreen: it draws the numbers and bars the
// station's report gives, and "Export" writes the picture and the rows.
#include "gui/statistics_window.h"

#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <fstream>
#include <iterator>

#include "station/statistics/statistics_export.h"
#include "temporary_folder.h"

namespace {

// Feeds the window a hand-made report through a callback, then compares figure texts, chart
// series, axis categories and exported files with that same report. The window keeps the report it
// was given until refresh() asks the callback again. The report's parts agree with each other: the
// hours add up to 4 passed and 3 failed, which makes 7 units and a yield of 4 / 7 = 57.1 %. Its
// defect codes stay empty, and the check of the third chart's title relies on that.
station::StatisticsReport shiftReport() {
  station::StatisticsReport report;
  report.title = "Shift from 06:00, 2026-12-16";
  report.shiftStamp = "2026-12-16 0600";
  report.figures = {{"Units", "7"},
                    {"Passed", "4"},
                    {"Failed", "3"},
                    {"Yield", "57.1 %"},
                    {"First-pass yield", "50.0 %"},
                    {"Units per hour", "2.0"},
                    {"Median run time", "12.0 s"},
                    {"95th percentile", "30.0 s"}};
  report.hours = {{"06:00", 2, 1}, {"07:00", 0, 0}, {"08:00", 2, 2}};
  report.errorCodes = {{"19", "blank check", 2, 66.7}, {"7", "no answer", 1, 100.0}};
  report.runTimes = {{"10-12 s", 3}, {"12-14 s", 0}, {"14-16 s", 4}};
  return report;
}

std::vector<double> valuesOf(const QBarSet& set) {
  std::vector<double> values;
  for (int index = 0; index < set.count(); ++index) values.push_back(set.at(index));
  return values;
}

// A horizontal axis of another kind gives an empty list, so the comparison fails instead of the
// test crashing. The chart must have a horizontal axis, because first() needs a non-empty list.
QStringList categoriesOf(QChart& chart) {
  auto* axis = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).first());
  return axis != nullptr ? axis->categories() : QStringList();
}

TEST(StatisticsWindow, DrawsTheFiguresAndBarsTheReportGives) {
  gui::StatisticsWindow window([] { return shiftReport(); }, "/tmp", nullptr);
  window.show();
  for (int index = 0; index < 8; ++index)
    EXPECT_EQ(window.figureText(index).toStdString(), shiftReport().figures[index].value) << index;

  QChart& hours = *window.chart(0);
  auto* stacked = qobject_cast<QStackedBarSeries*>(hours.series().first());
  ASSERT_NE(stacked, nullptr);
  // Passed comes before failed in the stack. The hour 07:00 had no units but keeps its zero, so
  // the values stay in step with the three categories.
  EXPECT_EQ(valuesOf(*stacked->barSets()[0]), (std::vector<double>{2, 0, 2}));  // passed
  EXPECT_EQ(valuesOf(*stacked->barSets()[1]), (std::vector<double>{1, 0, 2}));  // failed
  EXPECT_EQ(categoriesOf(hours), QStringList({"06:00", "07:00", "08:00"}));

  QChart& errors = *window.chart(1);
  EXPECT_EQ(errors.title(), "Failures by error code");
  EXPECT_EQ(categoriesOf(errors), QStringList({"19", "7"}));
  // The share line is the last series of the chart. Its points are running totals: 2 of 3 failures
  // is 66.7, then 2 + 1 of 3 is 100.
  auto* share = qobject_cast<QLineSeries*>(errors.series().last());
  ASSERT_NE(share, nullptr);
  EXPECT_DOUBLE_EQ(share->at(0).y(), 66.7);
  EXPECT_DOUBLE_EQ(share->at(1).y(), 100.0);
  EXPECT_EQ(window.causesText(1), "19: blank check (2)\n7: no answer (1)");
  EXPECT_EQ(window.chart(2)->title(), "Failures by defect code: none");
  EXPECT_EQ(categoriesOf(*window.chart(3)), QStringList({"10-12 s", "12-14 s", "14-16 s"}));
}

TEST(StatisticsWindow, RefreshReadsTheReportAgainAndExportWritesPictureAndRows) {
  station::StatisticsReport report = shiftReport();
  // The capture is by reference, so a later change to the report reaches the window when it next
  // asks.
  gui::StatisticsWindow window([&report] { return report; }, "/tmp", nullptr);
  window.show();
  report.figures[0].value = "8";
  EXPECT_EQ(window.figureText(0), "7");
  window.refresh();
  EXPECT_EQ(window.figureText(0), "8");

  test_support::TemporaryFolder folder;
  // The name has no extension: one call writes both shift.png and shift.csv. An empty answer means
  // success.
  EXPECT_EQ(window.exportTo(QString::fromStdString(folder.file("shift"))), "");
  const QImage picture(QString::fromStdString(folder.file("shift.png")));
  // The picture is in device pixels, while size() is in logical ones.
  EXPECT_EQ(picture.size(), window.size() * window.devicePixelRatio());
  std::ifstream rows(folder.file("shift.csv"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(rows), {}), station::statisticsCsv(report));

  // The folder "gone" does not exist, so the write fails and the answer names the path.
  const QString failure = window.exportTo(QString::fromStdString(folder.file("gone/shift.png")));
  EXPECT_TRUE(
      failure.startsWith(QString::fromStdString("Cannot write " + folder.file("gone/shift.png"))))
      << failure.toStdString();
}

TEST(StatisticsWindow, AStationWithoutAJournalSaysSo) {
  gui::StatisticsWindow window([] { return std::nullopt; }, "/tmp", nullptr);
  EXPECT_EQ(window.report().problem,
            "This station keeps no results journal, so it has no statistics.");
}

}  // namespace
