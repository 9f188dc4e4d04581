/*
 * Takes one clock reading per request, finds the start of the shift it falls in, and turns the
 * journal's figures since that start into a counter line or a report. The zone is held by
 * reference and must outlive the object.
 */
#include "station/statistics/shift_statistics.h"

#include "diag/trace.h"

namespace station {

ShiftStatistics::ShiftStatistics(const std::string& shiftStarts, const platform::TimeZone& zone,
                                 Now now)
    : zone_(zone), now_(std::move(now)) {
  if (const auto schedule = ShiftSchedule::parse(shiftStarts)) {
    schedule_ = *schedule;
  } else {
    settingProblem_ = "[Station] ShiftStarts=" + shiftStarts +
                      " is not a list of times of day like 06:00,14:00,22:00; the shift "
                      "counters count from midnight";
  }
}

ShiftPeriod ShiftStatistics::currentShift() const {
  const platform::WallTime now = now_();
  return {schedule_.shiftStart(now, zone_), now};
}

app::JournalStats ShiftStatistics::figures(app::Journal& journal, const ShiftPeriod& shift,
                                           std::string& error) const {
  app::JournalQuery query;
  // Only the lower bound goes into the query; shift.now serves the report's hour bars.
  query.since = app::utcText(shift.start);
  const app::JournalStats stats = journal.stats(query, error);
  // Traced here, so a failed read leaves the same trace from counterLine and report. Both pass in
  // a fresh, empty error string.
  if (!error.empty()) diag::PrintDebugMessage(0, "qib++: shift statistics: [ %s ]", error.c_str());
  return stats;
}

std::string ShiftStatistics::counterLine(app::Journal& journal) const {
  const ShiftPeriod shift = currentShift();
  std::string line = "Shift from " + ShiftSchedule::clockText(zone_.local(shift.start));
  if (!settingProblem_.empty()) line += " (ShiftStarts unreadable)";
  std::string error;
  const app::JournalStats stats = figures(journal, shift, error);
  return line + ": " + (error.empty() ? countsText(stats) : "the journal cannot be read");
}

StatisticsReport ShiftStatistics::report(app::Journal& journal) const {
  const ShiftPeriod shift = currentShift();
  std::string error;
  const app::JournalStats stats = figures(journal, shift, error);
  StatisticsReport report = buildStatisticsReport(stats, shift, zone_);
  // The title and stamp are kept and the rest is emptied, so that a failed read does not show as
  // zero units. The values follow the member order of StatisticsReport.
  if (!error.empty()) report = {report.title, report.shiftStamp, error, {}, {}, {}, {}, {}};
  return report;
}

}  // namespace station
