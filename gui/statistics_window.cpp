/*
 * Shows one statistics report as a grid of figures and four charts, and exports what it shows. The
 * constructor builds the lasting widgets and then calls refresh(), which takes a report from the
 * source into report_ and passes control to draw(). Drawing reuses the labels and views but builds
 * new charts each time, through helpers that turn the report's rows into series and axes. The
 * export works from the same report_ and the widgets on screen, without asking the source again,
 * so the picture and the rows describe the same report.
 */
#include "gui/statistics_window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "app/dialog_templates/station_looks.h"
#include "gui/message_box.h"
#include "station/statistics/statistics_export.h"

namespace gui {
namespace {

constexpr int kFigureColumns = 4;
// The views, the cause labels and the two arrays in draw() share one index from 0 to 3, so another
// chart needs an entry in both arrays as well as a higher count here.
constexpr int kChartCount = 4;
// Characters of level labels one axis holds; longer ones stand upright.
constexpr qsizetype kLevelLabelRoom = 40;

QColor colourOf(const app::StatusLook& look) {
  // A look without a background of its own gives a neutral grey, so a chart still gets a colour.
  const app::Rgb rgb = look.background.value_or(app::Rgb{128, 128, 128});
  return QColor(rgb.red, rgb.green, rgb.blue);
}

// The verdicts' colours, as the banner shows them.
QColor passColour() {
  return colourOf(app::bannerLook(app::BannerState::Passed));
}
QColor failColour() {
  return colourOf(app::bannerLook(app::BannerState::Failed));
}

// The chart comes back without an owner; draw() hands it to a view, which takes it over.
QChart* newChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setMargins(QMargins(4, 4, 4, 4));
  return chart;
}

// A category axis along the bottom and a count axis up the left, from 0.
void addAxes(QChart& chart, QAbstractSeries& series, const QStringList& categories,
             int64_t highest) {
  // The series must already be in the chart when it comes here: Qt attaches an axis only to a
  // series of the same chart, which is also why each axis is added before it is attached.
  auto* across = new QBarCategoryAxis;
  across->append(categories);
  // Labels stay whole: a smaller face, and upright when there are many.
  QFont small = across->labelsFont();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  across->setLabelsFont(small);
  qsizetype characters = 0;
  for (const QString& category : categories) characters += category.size();
  // The lengths of all labels are summed: eight labels of five characters make 40 and stay level,
  // while nine make 45 and are turned upright.
  if (characters > kLevelLabelRoom) across->setLabelsAngle(-90);
  chart.addAxis(across, Qt::AlignBottom);
  series.attachAxis(across);
  auto* up = new QValueAxis;
  // With no units at all the highest count is 0; the floor of 1 keeps the axis from having an
  // empty range.
  up->setRange(0, static_cast<double>(std::max<int64_t>(highest, 1)));
  up->setLabelFormat("%d");
  // Rounds the range set above outwards to even tick steps, so it has to follow setRange().
  up->applyNiceNumbers();
  chart.addAxis(up, Qt::AlignLeft);
  series.attachAxis(up);
}

QChart* hoursChart(const std::vector<station::HourBar>& hours) {
  QChart* chart = newChart("Units per hour");
  // Both sets get one value per hour, in step with the labels, because a bar finds its category by
  // its position alone.
  auto* passed = new QBarSet("Passed");
  auto* failed = new QBarSet("Failed");
  passed->setColor(passColour());
  failed->setColor(failColour());
  QStringList labels;
  int64_t highest = 0;
  for (const station::HourBar& hour : hours) {
    passed->append(static_cast<double>(hour.passed));
    failed->append(static_cast<double>(hour.failed));
    labels << QString::fromStdString(hour.label);
    // The two sets are stacked, so the axis must hold their sum: 12 passed and 3 failed need a
    // height of 15, not 12.
    highest = std::max(highest, hour.passed + hour.failed);
  }
  auto* series = new QStackedBarSeries;
  series->append(passed);
  series->append(failed);
  chart->addSeries(series);
  addAxes(*chart, *series, labels, highest);
  return chart;
}

// Bars most frequent first and the running share of all failures as a line
// on a percentage axis at the right.
QChart* paretoChart(const QString& title, const std::vector<station::ParetoBar>& bars) {
  // Without failures the chart is still built, with empty sets, so that its place in the window
  // stays filled; the title then says that there are none.
  QChart* chart = newChart(bars.empty() ? title + ": none" : title);
  auto* counts = new QBarSet("Failures");
  counts->setColor(failColour());
  auto* share = new QLineSeries;
  share->setName("Cumulative %");
  QStringList labels;
  int64_t highest = 0;
  for (std::size_t index = 0; index < bars.size(); ++index) {
    counts->append(static_cast<double>(bars[index].count));
    // A category axis centres its bars on 0, 1, 2 and so on, so using the index as x puts each
    // point of the line over the middle of its own bar.
    share->append(static_cast<double>(index), bars[index].cumulativePercent);
    labels << QString::fromStdString(bars[index].code);
    highest = std::max(highest, bars[index].count);
  }
  auto* series = new QBarSeries;
  series->append(counts);
  chart->addSeries(series);
  chart->addSeries(share);
  addAxes(*chart, *series, labels, highest);
  // addAxes() attached the bars only. The line shares their category axis, the one horizontal axis
  // so far, but gets its own vertical axis, as a share up to 100 would not fit the scale of the
  // counts.
  share->attachAxis(chart->axes(Qt::Horizontal).first());
  auto* percent = new QValueAxis;
  percent->setRange(0, 100);
  percent->setLabelFormat("%d %%");
  chart->addAxis(percent, Qt::AlignRight);
  share->attachAxis(percent);
  return chart;
}

QChart* runTimeChart(const std::vector<station::RunTimeBar>& bins) {
  QChart* chart = newChart("Run time");
  auto* runs = new QBarSet("Runs");
  runs->setColor(passColour().darker(130));
  QStringList labels;
  int64_t highest = 0;
  for (const station::RunTimeBar& bin : bins) {
    runs->append(static_cast<double>(bin.runs));
    labels << QString::fromStdString(bin.label);
    highest = std::max(highest, bin.runs);
  }
  auto* series = new QBarSeries;
  series->append(runs);
  series->setBarWidth(1.0);  // a histogram: bins touch
  chart->addSeries(series);
  addAxes(*chart, *series, labels, highest);
  chart->legend()->hide();
  return chart;
}

}  // namespace

// The source is called before the constructor returns, so it must be callable by then, and
// whatever it captures must live as long as this window can refresh.
StatisticsWindow::StatisticsWindow(ReportSource source, QString exportFolder, QWidget* parent)
    : QDialog(parent),
      source_(std::move(source)),
      exportFolder_(std::move(exportFolder)),
      title_(new QLabel(this)),
      problem_(new QLabel(this)),
      figureGrid_(new QGridLayout) {
  setObjectName("statisticsWindow");
  setWindowTitle("Statistics");
  QFont bold = title_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  title_->setFont(bold);
  problem_->setWordWrap(true);
  problem_->hide();

  figureGrid_->setHorizontalSpacing(18);
  auto* charts = new QGridLayout;
  for (int index = 0; index < kChartCount; ++index) {
    auto* view = new QChartView(this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(380, 250);
    auto* cell = new QVBoxLayout;
    cell->addWidget(view, 1);
    // Under the Pareto charts: their leading causes in words.
    auto* causes = new QLabel(this);
    causes->setWordWrap(true);
    QFont small = causes->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    causes->setFont(small);
    cell->addWidget(causes);
    // Two charts to a row: index 2, for example, goes to row 1, column 0.
    charts->addLayout(cell, index / 2, index % 2);
    charts_.push_back(view);
    causes_.push_back(causes);
  }
  auto* exportButton = new QPushButton("&Export...", this);
  auto* closeButton = new QPushButton("Close", this);
  connect(exportButton, &QPushButton::clicked, this, [this] { chooseExportFile(); });
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(exportButton);
  buttons->addWidget(closeButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(problem_);
  layout->addLayout(figureGrid_);
  layout->addLayout(charts, 1);
  layout->addLayout(buttons);
  // Has to come last, since draw() fills the views and labels made above.
  refresh();
}

void StatisticsWindow::refresh() {
  if (const auto report = source_()) {
    report_ = *report;
  } else {
    // The whole report is reset, not just its problem text, so that no figures or bars of an
    // earlier report stay on show beside the message.
    report_ = {};
    report_.problem = "This station keeps no results journal, so it has no statistics.";
  }
  draw();
}

void StatisticsWindow::draw() {
  title_->setText(QString::fromStdString(report_.title));
  problem_->setText(QString::fromStdString(report_.problem));
  problem_->setVisible(!report_.problem.empty());
  // Labels are made only for figures beyond those that already have one, so repeated refreshes do
  // not pile up widgets. Each figure takes two grid columns, name and value: index 5 goes to row
  // 1, with its name in column 2 and its value in column 3.
  for (std::size_t index = figureValues_.size(); index < report_.figures.size(); ++index) {
    const int row = static_cast<int>(index) / kFigureColumns;
    const int column = static_cast<int>(index) % kFigureColumns * 2;
    figureNames_.push_back(new QLabel(this));
    figureValues_.push_back(new QLabel(this));
    QFont bold = figureValues_.back()->font();
    bold.setBold(true);
    figureValues_.back()->setFont(bold);
    figureGrid_->addWidget(figureNames_.back(), row, column);
    figureGrid_->addWidget(figureValues_.back(), row, column + 1);
  }
  // Runs over all labels ever made, not just the current figures: when a report has fewer figures
  // than an earlier one, the labels left over are blanked and kept for later.
  for (std::size_t index = 0; index < figureValues_.size(); ++index) {
    const bool shown = index < report_.figures.size();
    figureNames_[index]->setText(shown ? QString::fromStdString(report_.figures[index].name + ":")
                                       : QString());
    figureValues_[index]->setText(shown ? QString::fromStdString(report_.figures[index].value)
                                        : QString());
  }
  // The order here is the index that chart() and causesText() take, and it must match the array of
  // causes below.
  QChart* const drawn[] = {
      hoursChart(report_.hours),
      paretoChart("Failures by error code", report_.errorCodes),
      paretoChart("Failures by defect code", report_.defectCodes),
      runTimeChart(report_.runTimes),
  };
  // A null entry marks a chart that has no causes to put in words; its label is emptied and
  // hidden.
  const std::vector<station::ParetoBar>* const causes[] = {nullptr, &report_.errorCodes,
                                                           &report_.defectCodes, nullptr};
  for (int index = 0; index < kChartCount; ++index) {
    causes_[index]->setText(causes[index] != nullptr
                                ? QString::fromStdString(station::leadingCauses(*causes[index]))
                                : QString());
    causes_[index]->setVisible(!causes_[index]->text().isEmpty());
    // The old chart is fetched before setChart() replaces it, because afterwards the view no
    // longer knows it and nothing else would delete it.
    QChart* old = charts_[index]->chart();
    charts_[index]->setChart(drawn[index]);
    delete old;  // the view gives up the chart it had
  }
}

QString StatisticsWindow::causesText(int index) const {
  if (index < 0 || index >= kChartCount) return {};
  return causes_[index]->text();
}

// Reads the label itself, so an index past the current figures gives an empty text, whether its
// label was never made or was blanked by draw().
QString StatisticsWindow::figureText(int index) const {
  if (index < 0 || index >= static_cast<int>(figureValues_.size())) return {};
  return figureValues_[index]->text();
}

// The pointer is good only until the next refresh(), which deletes this chart and puts a new one
// in the view.
QChart* StatisticsWindow::chart(int index) const {
  if (index < 0 || index >= kChartCount) return nullptr;
  return charts_[index]->chart();
}

// The picture is written first, and if that fails the rows are not attempted. If only the rows
// fail, the picture stays on disk and the text returned tells of the rows.
QString StatisticsWindow::exportTo(const QString& chosenPath) {
  const station::ExportFiles files = station::exportFilesFor(chosenPath.toStdString());
  if (!grab().save(QString::fromStdString(files.picture), "PNG"))
    return QString::fromStdString(station::cannotWrite(files.picture, "the picture was not saved"));
  return QString::fromStdString(station::writeExportRows(report_, files.rows));
}

void StatisticsWindow::chooseExportFile() {
  const QString suggested =
      exportFolder_ + "/" + QString::fromStdString(station::defaultExportName(report_));
  const QString chosen = QFileDialog::getSaveFileName(this, "Export Statistics", suggested,
                                                      "PNG picture and CSV rows (*.png)");
  // An empty name means the dialog was cancelled, so nothing is written and no message appears.
  if (chosen.isEmpty()) return;
  const QString failure = exportTo(chosen);
  if (failure.isEmpty()) return;
  execMessageBox(this, {"Export Statistics", failure.toStdString(), app::MessageIcon::Error,
                        app::MessageButtons::Ok});
}

}  // namespace gui
