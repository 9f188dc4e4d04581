/*
 * Runs one worker process and turns its output into events and a single outcome. The constructor
 * starts the worker and two threads: the reader splits the output into lines, passes progress,
 * status and trace on as they come and stores checksum, device and result, while the watchdog
 * kills the worker at the time limit. Once the output ends, the reader collects the exit status,
 * releases the watchdog and reports the outcome. Both the stored result and the exit status decide
 * whether the run passed.
 */
#include "station/gang/slot_run.h"

#include "station/gang/worker_protocol.h"

namespace station {

SlotRun::SlotRun(const WorkerCommand& command, const SlotWorkerRequest& request, int timeLimitMs,
                 Events events)
    : events_(std::move(events)), executable_(command.executable) {
  std::vector<std::string> arguments = {"tavrel-slot-worker"};
  arguments.insert(arguments.end(), command.leadingArguments.begin(),
                   command.leadingArguments.end());
  const std::vector<std::string> workerArguments = slotWorkerArguments(request);
  arguments.insert(arguments.end(), workerArguments.begin(), workerArguments.end());
  started_ = process_.start(arguments, command.executable);
  if (started_) {
    // True from the wait means the run ended in time. The flag is set before the kill, so the
    // reader finds it set when the kill ends the output.
    watchdog_ = std::thread([this, timeLimitMs] {
      if (ended_.wait(timeLimitMs)) return;
      timedOut_ = true;
      process_.kill();
    });
  }
  // The reader runs even when the start failed, so that failure too arrives as an ended event on
  // its thread. Events can come before this constructor has returned.
  reader_ = std::thread([this, timeLimitMs] { read(timeLimitMs); });
}

// The order matters: the kill ends the output the reader waits for, and the reader sets the event
// that wakes the watchdog, so neither join waits out the time limit. The ended event can still
// come during this call. It must not run inside an event, as the reader would then join itself.
SlotRun::~SlotRun() {
  if (started_) process_.kill();
  if (reader_.joinable()) reader_.join();
  if (watchdog_.joinable()) watchdog_.join();
}

void SlotRun::read(int timeLimitMs) {
  if (!started_) {
    SlotOutcome outcome;
    outcome.text = "The slot's worker could not be started (" +
                   (executable_.empty() ? std::string("this program") : executable_) +
                   "); check that the program is installed whole, then flash the unit again.";
    events_.ended(outcome);
    return;
  }
  WorkerLineSplitter lines;
  std::string piece;
  const auto handle = [this](const std::string& line) {
    const std::optional<WorkerEvent> event = parseWorkerLine(line);
    if (!event) return;
    switch (event->kind) {
      case WorkerEventKind::Progress:
        events_.progress(event->number);
        break;
      case WorkerEventKind::Status:
        events_.status(event->text);
        break;
      case WorkerEventKind::Trace:
        events_.trace(event->text);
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
        // Zero is a pass; a negative number is a failure without an engine code, kept as code 0.
        reported_.code = event->number > 0 ? event->number : 0;
        reported_.text = event->text;
        break;
    }
  };
  for (;;) {
    piece.clear();
    const bool more = process_.readSome(piece);
    for (const std::string& line : lines.take(piece)) handle(line);
    if (!more) break;
  }
  // A last line without its newline still counts; an empty rest parses to nothing.
  handle(lines.rest());
  std::string rest;
  const int status = process_.finish(rest);
  // Set before the ended event, so time spent in that callback does not count against the limit.
  ended_.set();
  events_.ended(outcomeOf(status, timeLimitMs));
}

// A timeout comes first and drops whatever was reported. A pass needs both a result line and exit
// status 0. With another status the run fails but keeps the text of its result line, if it had
// one. Otherwise the status gives the text: 137 is read as signal 137 - 128 = 9, while 64 is named
// as a plain status.
SlotOutcome SlotRun::outcomeOf(int exitStatus, int timeLimitMs) const {
  if (timedOut_) {
    SlotOutcome outcome;
    outcome.text = "The slot's run took longer than its time limit of " +
                   std::to_string(timeLimitMs / 1000) +
                   " s ([Station] SlotTimeLimitMs) and was stopped; plug the keyboard in again and "
                   "flash it again.";
    return outcome;
  }
  if (resultSeen_ && exitStatus == 0) return reported_;
  SlotOutcome outcome = reported_;
  outcome.passed = false;
  if (!resultSeen_ || outcome.text.empty()) {
    outcome.text = exitStatus > 128 ? "The slot's worker was ended by signal " +
                                          std::to_string(exitStatus - 128) + " before its result"
                                    : "The slot's worker ended with status " +
                                          std::to_string(exitStatus) + " before its result";
    outcome.text += "; plug the keyboard in again and flash it again.";
  }
  return outcome;
}

}  // namespace station
