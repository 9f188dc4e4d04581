/*
 * Derives the two export file names from the operator's choice and writes the CSV one, reporting
 * failure as a message instead of throwing.
 */
#include "station/statistics/statistics_export.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/profile/utf8_path.h"

namespace station {

ExportFiles exportFilesFor(const std::string& chosenPath) {
  std::filesystem::path picture = platform::pathFromUtf8(chosenPath);
  // Another ending stays in the name: "a.txt" becomes "a.txt.png", with rows in "a.txt.csv".
  if (picture.extension() != ".png" && picture.extension() != ".PNG") picture += ".png";
  std::filesystem::path rows = picture;
  rows.replace_extension(".csv");
  return {platform::utf8FromPath(picture), platform::utf8FromPath(rows)};
}

std::string defaultExportName(const StatisticsReport& report) {
  return "statistics " + report.shiftStamp + ".png";
}

std::string writeExportRows(const StatisticsReport& report, const std::string& path) {
  std::ofstream file(platform::pathFromUtf8(path), std::ios::binary | std::ios::trunc);
  // errno is read when the lambda is called, so call it directly after the failed step.
  const auto failure = [&path] { return cannotWrite(path, std::strerror(errno)); };
  if (!file) return failure();
  file << statisticsCsv(report);
  // Closing flushes buffered rows, so a full disk may show only in the check after it.
  file.close();
  if (!file) return failure();
  return {};
}

std::string cannotWrite(const std::string& path, const std::string& cause) {
  return "Cannot write " + path + ": " + cause + ". Choose a folder you may write to.";
}

}  // namespace station
