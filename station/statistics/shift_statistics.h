// The station's journal by shift: the counters line the main window always
// shows and the statistics window's report, both for the shift that is on.
#pragma once

#include <functional>
#include <string>

#include "app/journal/journal.h"
#include "platform/clock/local_time.h"
#include "station/statistics/shift_schedule.h"
#include "station/statistics/statistics_report.h"

namespace station {

class ShiftStatistics {
 public:
  using Now = std::function<platform::WallTime()>;

  // `shiftStarts` is [Station] ShiftStarts; one that is no list of times
  // counts from midnight, and settingProblem() says so.
  ShiftStatistics(
      const std::string& shiftStarts, const platform::TimeZone& zone,
      Now now = [] { return std::chrono::system_clock::now(); });

  ShiftPeriod currentShift() const;
  // "Shift from 06:00: 118 passed, 2 failed, yield 98.3 %".
  std::string counterLine(app::Journal& journal) const;
  StatisticsReport report(app::Journal& journal) const;

  // Empty when the setting was read.
  const std::string& settingProblem() const { return settingProblem_; }

 private:
  // The shift's runs as the journal is asked for them.
  app::JournalStats figures(app::Journal& journal, const ShiftPeriod& shift,
                            std::string& error) const;

  const platform::TimeZone& zone_;
  Now now_;
  ShiftSchedule schedule_;
  std::string settingProblem_;
};

}  // namespace station
