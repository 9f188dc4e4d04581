#include "cli/flash_outputs.h"

#include <cstdio>

#include "app/run_trace/run_trace.h"
#include "cli/exit_status.h"

namespace cli {
namespace {

// A failed output turns a passed flash into a failed one; an earlier failure keeps its status.
void failIfPassed(FlashReport& report, int status) {
  if (report.exitStatus == kExitPassed) report.exitStatus = status;
}

void saveRecordingIfAsked(FlashSession& session) {
  std::string error;
  const std::string& file = session.options.recordFile;
  if (!file.empty() && !session.backends.saveRecording(file, error)) {
    std::fprintf(stderr, "tavrel-isp flash: %s\n", error.c_str());
    failIfPassed(session.report, kExitCannotWrite);
  }
}

void judgeReplay(FlashSession& session) {
  FlashReport& report = session.report;
  const auto divergence = session.backends.replayDivergence(report.stage == "run");
  if (!divergence) return;
  const std::string message =
      "the run differs from " + session.options.replayFile + ": " + *divergence;
  std::fprintf(stderr, "tavrel-isp flash: %s\n", message.c_str());
  report.stage = "replay";
  report.passed = false;
  report.message = message;
  failIfPassed(report, kExitReplayDiffers);
}

}  // namespace

bool openFlashJournal(FlashSession& session) {
  const FlashOptions& options = session.options;
  if (options.journal.off) return true;
  const std::string path = journalPath(options.journal);
  std::string error;
  session.journal = FlashJournal::open(path, session.target.chipName, session.image, error);
  if (!session.journal) {
    return session.fail("journal", kExitJournal,
                        error + "; --journal FILE names another, --no-journal flashes without one");
  }
  session.report.journal = JournalOutcome{path, 0, ""};
  return true;
}

void journalFlashRun(FlashSession& session) {
  if (!session.journal) return;
  FlashReport& report = session.report;
  const std::string error = session.journal->recordRun(report.devices, report.journal->rows);
  if (error.empty()) return;
  report.journal->error = error;
  if (report.message.empty()) report.message = error;
  failIfPassed(report, kExitJournal);
}

void saveTraceIfAsked(const FlashOptions& options, FlashReport& report) {
  if (options.traceFile.empty()) return;
  if (const auto error = app::saveRunTrace(options.traceFile, "tavrel-isp")) {
    std::fprintf(stderr, "tavrel-isp flash: %s\n", error->c_str());
    failIfPassed(report, kExitCannotWrite);
  }
}

void saveFlashOutputs(FlashSession& session) {
  saveTraceIfAsked(session.options, session.report);
  saveRecordingIfAsked(session);
  judgeReplay(session);
}

}  // namespace cli
