/*
 * Handles what a flash writes besides its report, before and after the run. Beforehand,
 * checkFlashOutputFiles probes the trace and record files and openFlashJournal opens the journal,
 * both stopping the flash through the session on failure. Afterwards, journalFlashRun writes the
 * rows and saveFlashOutputs saves the files and judges a replay, all of them changing the one
 * FlashReport in the session. An output that fails at that point gives an exit status only to a
 * flash that had none against it, while a replay's divergence replaces whatever was there.
 */
#include "cli/flash_outputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "app/run_trace/run_trace.h"
#include "app/system_io/system_io.h"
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
  // Without a file name the test stops at its first half, and saveRecording is not called.
  if (!file.empty() && !session.backends.saveRecording(file, error)) {
    std::fprintf(stderr, "tavrel-isp flash: %s\n", error.c_str());
    failIfPassed(session.report, kExitCannotWrite);
  }
}

// A run that left the recorded order failed because of it, whatever the
// engine made of the unexpected answer: the replay's status, not the engine's.
void judgeReplay(FlashSession& session) {
  FlashReport& report = session.report;
  // The call is told whether the flash got as far as the run, so the stage has to be read before
  // it is replaced below.
  const auto divergence = session.backends.replayDivergence(report.stage == "run");
  if (!divergence) return;
  const std::string message =
      "the run differs from " + session.options.replayFile + ": " + *divergence;
  std::fprintf(stderr, "tavrel-isp flash: %s\n", message.c_str());
  report.stage = "replay";
  report.passed = false;
  report.message = message;
  report.exitStatus = kExitReplayDiffers;
}

// Whether `file` can be written, without changing it: opened for appending
// (created when missing, and then removed again); the system's reason when not.
std::optional<std::string> whyNotWritable(const std::string& file) {
  const std::filesystem::path path = app::pathFromUtf8(file);
  std::error_code ignored;
  // Must be asked before the probe opens the file, since opening for appending creates a missing
  // one; asked later, a file made by the probe would look like the user's own and stay behind.
  const bool existed = std::filesystem::exists(path, ignored);
  // Cleared so that a code left by an earlier call is not given as the reason; if the open sets
  // none, the plain text is used.
  errno = 0;
  std::ofstream probe(path, std::ios::binary | std::ios::app);
  if (!probe) return std::string(errno != 0 ? std::strerror(errno) : "it cannot be opened");
  probe.close();
  if (!existed) std::filesystem::remove(path, ignored);
  return std::nullopt;
}

}  // namespace

bool checkFlashOutputFiles(FlashSession& session) {
  // The pairs refer to the session's strings without copying them. Their order decides which is
  // named when neither can be written: --trace.
  const std::pair<const char*, const std::string&> outputs[] = {
      {"--trace", session.options.traceFile}, {"--record", session.options.recordFile}};
  for (const auto& [option, file] : outputs) {
    if (file.empty()) continue;
    if (const auto reason = whyNotWritable(file)) {
      return session.fail("output", kExitCannotWrite,
                          std::string(option) + ": cannot write " + file + ": " + *reason +
                              "; choose a folder you may write to (nothing was flashed)");
    }
  }
  return true;
}

bool openFlashJournal(FlashSession& session) {
  const FlashOptions& options = session.options;
  // Leaves both session.journal and report.journal empty, so journalFlashRun does nothing and the
  // JSON report has a null journal.
  if (options.journal.off) return true;
  const std::string path = journalPath(options.journal);
  std::string error;
  session.journal = FlashJournal::open(path, session.target.chipName, session.image, error);
  if (!session.journal) {
    return session.fail("journal", kExitJournal,
                        error + "; --journal FILE names another, --no-journal flashes without one");
  }
  // journalFlashRun dereferences report.journal whenever session.journal is set, so the two must
  // be filled together. The row count starts at 0 and is raised as rows are written.
  session.report.journal = JournalOutcome{path, 0, ""};
  return true;
}

void journalFlashRun(FlashSession& session) {
  if (!session.journal) return;
  FlashReport& report = session.report;
  const std::string error = session.journal->recordRun(report.devices, report.journal->rows);
  if (error.empty()) return;
  report.journal->error = error;
  // A message the run left is kept, as it tells why the flash failed; the journal's error is still
  // found in report.journal.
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
  if (session.report.stage == "output") return;  // said already: nothing to save them with
  saveTraceIfAsked(session.options, session.report);
  saveRecordingIfAsked(session);
  // Comes last because it overrides: if the trace could not be saved and the replay also diverged,
  // the status ends as kExitReplayDiffers, not kExitCannotWrite.
  judgeReplay(session);
}

}  // namespace cli
