// "Export" of the statistics window: the window as a picture, and the
// report's rows as CSV beside it under the same name.
#pragma once

#include <string>

#include "station/statistics/statistics_report.h"

namespace station {

struct ExportFiles {
  std::string picture;  // ends in .png
  std::string rows;     // the same name ending in .csv
};

// The files for the name the operator chose (".png" added when it has
// another ending or none).
ExportFiles exportFilesFor(const std::string& chosenPath);

// The name the save dialog offers: "statistics 2026-12-16 0600.png", after
// the shift's start.
std::string defaultExportName(const StatisticsReport& report);

// Writes the report's rows to `path`; empty, or what went wrong, naming the file.
std::string writeExportRows(const StatisticsReport& report, const std::string& path);

// The message for a file of the export that could not be written.
std::string cannotWrite(const std::string& path, const std::string& cause);

}  // namespace station
