// The statistics window (F9, or the main window's context menu): the
// shift's figures, units per hour as passed and failed, the failures'
// Pareto by error code and by defect code, and the run-time distribution.
// It draws what the station's report says and decides nothing itself;
// "Export" saves the window as PNG and the report's rows as CSV beside it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "station/statistics/statistics_report.h"

class QChart;
class QChartView;
class QGridLayout;
class QLabel;

namespace gui {

class StatisticsWindow final : public QDialog {
 public:
  // The report of the shift that is on; nullopt where the station keeps none.
  using ReportSource = std::function<std::optional<station::StatisticsReport>()>;

  // `exportFolder` is where the save dialog starts.
  StatisticsWindow(ReportSource source, QString exportFolder, QWidget* parent);

  // Reads the report again and draws it.
  void refresh();
  // Saves the window as the picture and the rows beside it for the name
  // chosen; an empty text, or what could not be written.
  QString exportTo(const QString& chosenPath);

  const station::StatisticsReport& report() const { return report_; }
  QString figureText(int index) const;
  // The words under chart `index`: its leading causes (the Pareto charts).
  QString causesText(int index) const;
  // The charts in reading order: hours, error codes, defect codes, run times.
  QChart* chart(int index) const;

 private:
  void draw();
  void chooseExportFile();

  ReportSource source_;
  QString exportFolder_;
  station::StatisticsReport report_;
  QLabel* title_;
  QLabel* problem_;
  QGridLayout* figureGrid_;
  std::vector<QLabel*> figureValues_;
  std::vector<QLabel*> figureNames_;
  std::vector<QChartView*> charts_;
  std::vector<QLabel*> causes_;
};

}  // namespace gui
