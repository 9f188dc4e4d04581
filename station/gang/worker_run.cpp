/*
 * Runs one unit in a worker process, with a reader thread that turns the worker's lines into slot
 * events and a watchdog thread that kills it at the time limit. The reader sees the run to its
 * end: it reads until the output closes, collects the exit status, releases the watchdog and posts
 * the outcome. Progress, status and outcome go through the same post function, while trace lines
 * are handed over directly on the reader thread.
 */
#include "station/gang/worker_run.h"

#include "station/gang/worker_protocol.h"

namespace station {

WorkerRun::WorkerRun(const WorkerCommand& command, const SlotWorkerRequest& request,
                     int timeLimitMs, app::PostToWindowThread post, UnitRunEvents events)
    : post_(std::move(post)), events_(std::move(events)), executable_(command.executable) {
  std::vector<std::string> arguments = {"tavrel-slot-worker"};
  arguments.insert(arguments.end(), command.leadingArguments.begin(),
                   command.leadingArguments.end());
  const std::vector<std::string> workerArguments = slotWorkerArguments(request);
  arguments.insert(arguments.end(), workerArguments.begin(), workerArguments.end());
  // The input pipe is what keyboardUnplugged() writes to later.
  started_ = process_.start(arguments, command.executable, app::ChildInput::Pipe);
  if (started_) {
    watchdog_ = std::thread([this, timeLimitMs] {
      if (ended_.wait(timeLimitMs)) return;
      // Set before the kill: the kill ends the output and wakes the reader, which must already
      // find the flag when it works out the outcome.
      timedOut_ = true;
      process_.kill();
    });
  }
  // Started even when the worker was not, so that a failed start is reported from this thread like
  // any other end.
  reader_ = std::thread([this, timeLimitMs] { read(timeLimitMs); });
}

WorkerRun::~WorkerRun() {
  if (started_) process_.kill();
  // The reader is joined first because it sets ended_, which lets the watchdog return without
  // sitting out its limit.
  if (reader_.joinable()) reader_.join();
  if (watchdog_.joinable()) watchdog_.join();
}

// Returns once the closing events are posted, which does not mean the window thread has run them
// yet.
void WorkerRun::wait() {
  if (reader_.joinable()) reader_.join();
}

void WorkerRun::keyboardUnplugged() {
  // A worker already past its keyboard has nothing to hear.
  process_.writeInput(stationLine(StationCommand::Unplug));
}

void WorkerRun::read(int timeLimitMs) {
  if (!started_) {
    RunOutcome outcome;
    outcome.text = "The slot's worker could not be started (" +
                   (executable_.empty() ? std::string("this program") : executable_) +
                   "); check that the program is installed whole, then flash the unit again.";
    post_([this, outcome] {
      events_.ended(outcome);
      events_.over();
    });
    return;
  }
  WorkerLineSplitter lines;
  std::string piece;
  const auto handle = [this](const std::string& line) {
    const std::optional<WorkerEvent> event = parseWorkerLine(line);
    if (!event) return;
    switch (event->kind) {
      case WorkerEventKind::Progress:
        post_([this, percent = event->number] { events_.progress(percent); });
        break;
      case WorkerEventKind::Status:
        post_([this, text = event->text] { events_.status(text); });
        break;
      case WorkerEventKind::Trace:
        events_.trace(event->text);  // the trace takes lines from any thread
        break;
      case WorkerEventKind::Checksum:
        reported_.checksumText = event->text;
        break;
      case WorkerEventKind::Device:
        reported_.devicePath = event->text;
        break;
      case WorkerEventKind::Result:
        resultSeen_ = true;
        reported_.passed = event->number == 0;
        // Only positive numbers are engine codes: "result 21" gives code 21, "result -1" gives
        // code 0 and still counts as failed.
        reported_.code = event->number > 0 ? event->number : 0;
        reported_.text = event->text;
        break;
    }
  };
  for (;;) {
    piece.clear();
    const bool more = process_.readSome(piece);
    // Handled before the end check, so text that came with the last read is not lost.
    for (const std::string& line : lines.take(piece)) handle(line);
    if (!more) break;
  }
  handle(lines.rest());
  std::string rest;
  const int status = process_.finish(rest);
  // Set only after the exit status is in, so the time limit also covers a worker that closed its
  // output but has not exited.
  ended_.set();
  // The outcome is worked out here, on the reader thread that owns resultSeen_ and reported_; the
  // window thread gets a finished copy.
  post_([this, outcome = outcomeOf(status, timeLimitMs)] {
    events_.ended(outcome);
    events_.over();
  });
}

RunOutcome WorkerRun::outcomeOf(int exitStatus, int timeLimitMs) const {
  // A timeout outranks a result line that was already read.
  if (timedOut_) {
    RunOutcome outcome;
    outcome.text = "The slot's run took longer than its time limit of " +
                   std::to_string(timeLimitMs / 1000) +
                   " s ([Station] SlotTimeLimitMs) and was stopped; plug the keyboard in again and "
                   "flash it again.";
    return outcome;
  }
  // A pass needs both a result line and exit status 0; "result 0" followed by status 3 fails
  // below.
  if (resultSeen_ && exitStatus == 0) return reported_;
  // Starts from what was reported, so a failed unit keeps its code, checksum and device, and its
  // own text if it gave one.
  RunOutcome outcome = reported_;
  outcome.passed = false;
  if (!resultSeen_ || outcome.text.empty()) {
    // Status 137 reads as signal 9, status 3 as a plain exit status.
    outcome.text = exitStatus > 128 ? "The slot's worker was ended by signal " +
                                          std::to_string(exitStatus - 128) + " before its result"
                                    : "The slot's worker ended with status " +
                                          std::to_string(exitStatus) + " before its result";
    outcome.text += "; plug the keyboard in again and flash it again.";
  }
  return outcome;
}

}  // namespace station
