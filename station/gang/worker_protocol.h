// What a gang slot's worker tells the station, one line per event on its
// standard output:
//   progress 42
//   status Downloading...
//   trace <a line of the worker's own trace>
//   checksum SN8 Check Sum : D799
//   device <the interface it flashed>
//   result 0            (passed)
//   result 21 <why it failed>
//   result -1 <why>     (failed without an engine error code)
// Texts never hold a line break (the writer turns them into blanks); a line
// the station does not understand is ignored, so a worker's stray output
// cannot pass a unit.
//
// What the station tells a worker, one line per command on the worker's
// standard input:
//   unplug              (the simulated cable of the worker's keyboard was pulled)
// A line the worker does not understand is ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station {

inline constexpr int kFailedWithoutCode = -1;

enum class WorkerEventKind { Progress, Status, Trace, Checksum, Device, Result };

struct WorkerEvent {
  WorkerEventKind kind = WorkerEventKind::Trace;
  int number = 0;    // the percent of Progress, the error code of Result
  std::string text;  // the rest
};

// The event as one line, its line break included.
std::string workerLine(const WorkerEvent& event);
std::optional<WorkerEvent> parseWorkerLine(std::string_view line);

enum class StationCommand { Unplug };

std::string stationLine(StationCommand command);
std::optional<StationCommand> parseStationLine(std::string_view line);

// Cuts a worker's output, as it arrives in pieces, into whole lines.
class WorkerLineSplitter {
 public:
  std::vector<std::string> take(std::string_view piece);
  // What is left after the output ended: a last line without its break.
  std::string rest() const { return pending_; }

 private:
  std::string pending_;
};

}  // namespace station
