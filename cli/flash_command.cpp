#include "cli/flash_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/run_clock/run_clock.h"
#include "cli/exit_status.h"
#include "cli/flash_backends.h"
#include "cli/flash_inputs.h"
#include "cli/flash_keyboards.h"
#include "cli/flash_outputs.h"
#include "cli/flash_run.h"
#include "cli/flash_session.h"
#include "cli/interrupt_guard.h"
#include "cli/parallel_flash.h"

namespace cli {
namespace {

// The first Ctrl-C only warns: stopping now leaves the keyboard without
// firmware. The second records what it can and ends the program.
InterruptGuard guardAgainstInterrupts(FlashSession& session) {
  return InterruptGuard(
      // On the guard's thread: plain writes, the progress display belongs to the run.
      [] {
        std::fprintf(stderr,
                     "\nStopping now leaves the keyboard without firmware: the update goes on. "
                     "Press Ctrl-C again to stop anyway.\n");
      },
      [&session] {
        std::fprintf(stderr,
                     "\ntavrel-isp flash: stopped during the update; flash the keyboard again.\n");
        if (session.journal)
          session.journal->recordStoppedRun(runDeviceOutcomes(), session.keyboards);
        saveTraceIfAsked(session);
        std::fflush(nullptr);
        ::_exit(kExitInterrupted);
      });
}

// The update of every keyboard found, here or, with --parallel, by a child
// process each; its duration on the run's clock.
void flash(FlashSession& session) {
  // The clock of the run: the steps before install the virtual one when asked.
  const auto start = app::runClockNow();
  const InterruptGuard guard = guardAgainstInterrupts(session);
  FlashReport& report = session.report;
  if (session.options.parallel) {
    // Each child journals its own keyboard, into the journal this one opened.
    const std::optional<std::string> journal =
        report.journal ? std::optional(report.journal->file) : std::nullopt;
    report = flashInParallel(session.options, session.keyboards, report.chip, journal);
  } else {
    runFlashUpdate(session);
  }
  report.durationMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(app::runClockNow() - start).count();
}

}  // namespace

CLI::App* addFlashCommand(CLI::App& app, FlashOptions& options) {
  CLI::App* command = app.add_subcommand("flash", "Write a firmware image into the keyboard");
  command->add_option("IMAGE", options.image, "SN8 or Intel HEX image (default: [SETTING] FileName)");
  addTargetOptions(*command, options.target);
  app::addSimulationOptions(*command, options.simulation);
  command->add_option("--password-file", options.passwordFile,
                      "File whose first line is the ISP password (default: [SETTING] ISPPassword)");
  command->add_option("--wait", options.waitSeconds, "Wait up to SECONDS for the keyboard to appear")
      ->check(CLI::Range(0.0, 86400.0));
  command->add_flag("--quiet", options.quiet, "No progress output");
  command->add_flag("--json", options.json,
                    "Print one JSON object with the result, whatever the outcome");
  CLI::Option* device = command->add_option(
      "--device", options.device, "Program only the keyboard at PATH (as 'list' prints it)");
  CLI::Option* trace =
      command->add_option("--trace", options.traceFile, "Save the trace as tab-separated text");
  CLI::Option* record = command->add_option("--record", options.recordFile,
                                            "Save every transfer as a JSON transcript (mode 0600)");
  CLI::Option* replay =
      command->add_option("--replay", options.replayFile,
                          "Serve a --record transcript back as the keyboard, in strict order");
  command
      ->add_flag("--parallel", options.parallel,
                 "Program every qualifying keyboard at the same time, one process each")
      ->excludes(device)
      ->excludes(trace)
      ->excludes(record)
      ->excludes(replay);
  replay->excludes("--simulate");
  addJournalOptions(*command, options.journal);
  return command;
}

int runFlash(const FlashOptions& options) {
  FlashSession session(options);
  if (resolveFlashInputs(session) && stackFlashBackends(session) && findFlashKeyboards(session) &&
      openFlashJournal(session)) {
    flash(session);
  }
  session.display.finish();
  if (!options.parallel) {
    journalFlashRun(session);
    saveFlashOutputs(session);
  }
  const std::string text = options.json ? reportJson(session.report) : reportText(session.report);
  std::fputs(text.c_str(), stdout);
  return session.report.exitStatus;
}

}  // namespace cli
