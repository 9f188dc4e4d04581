#include "cli/flash_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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

std::string keyboardsText(const FlashSession& session) {
  return session.keyboards.size() > 1 ? "the keyboards" : "the keyboard";
}

// The first stopping signal only warns: stopping now leaves the keyboard
// without firmware. On the guard's thread: plain writes, the progress display
// belongs to the run. After SIGHUP the terminal may be gone: the write fails
// (EIO, or EPIPE with SIGPIPE ignored) and the update goes on all the same.
void warn(const FlashSession& session, int signal) {
  const std::string keyboards = keyboardsText(session);
  if (signal == SIGINT) {
    std::fprintf(stderr,
                 "\nStopping now leaves %s without firmware: the update goes on. "
                 "Press Ctrl-C again to stop anyway.\n",
                 keyboards.c_str());
  } else {
    std::fprintf(stderr,
                 "\n%s received, but stopping now leaves %s without firmware: the update goes "
                 "on. A second signal stops it anyway.\n",
                 interruptName(signal).c_str(), keyboards.c_str());
  }
}

// What a second signal leaves of a run on one keyboard after another: the
// keyboards that ended, and the one it stopped in the middle of its update.
void reportStoppedRun(FlashSession& session, FlashReport& report, const std::string& why) {
  report.devices = runDeviceOutcomes();
  if (report.devices.size() < session.keyboards.size())
    report.devices.push_back({session.keyboards[report.devices.size()], 0, why, true});
  if (session.runChecksum >= 0) report.imageChecksum = static_cast<uint16_t>(session.runChecksum);
  if (session.journal && report.journal) {
    report.journal->error = session.journal->recordRun(report.devices, report.journal->rows);
  }
  saveTraceIfAsked(session.options, report);
}

// The same of a --parallel run: each keyboard whose process ended, the
// others still being updated (their processes journal their own rows).
void reportStoppedParallelRun(const FlashSession& session, FlashReport& report,
                              const std::string& name) {
  const FlashReport summary = session.parallel.summaryNow();
  report.devices = summary.devices;
  if (summary.journal) report.journal = summary.journal;
  const auto running =
      std::count_if(report.devices.begin(), report.devices.end(),
                    [](const DeviceOutcome& device) { return device.interrupted; });
  report.message = "stopped by " + name + " with " + std::to_string(running) + " of " +
                   std::to_string(session.keyboards.size()) + " keyboards still being updated";
  if (running > 0 && report.journal) {
    report.message += "; each one's process journals how it ends ('tavrel-isp results')";
  }
}

// The second stopping signal, on the guard's thread: unless the run ended
// first (its verdict then stands), what is known goes on record and out, the
// one report included, and the program ends. `report` is the run's as it
// stood when the run began.
void stop(FlashSession& session, FlashReport report, std::chrono::nanoseconds start, int signal) {
  const std::unique_lock claim(session.verdictLock);  // held until the program ends
  if (session.verdictGiven) return;
  session.verdictGiven = true;
  const std::string name = interruptName(signal);
  std::fprintf(stderr, "\ntavrel-isp flash: stopped by %s during the update.\n", name.c_str());
  report.stage = "run";
  report.passed = false;
  report.exitStatus = exitStatusAfterSignal(signal);
  report.errorCode = 0;
  if (session.options.parallel) {
    reportStoppedParallelRun(session, report, name);
  } else {
    report.message =
        "stopped by " + name + " during the update; flash " + keyboardsText(session) + " again";
    reportStoppedRun(session, report, report.message);
  }
  report.durationMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(app::runClockNow() - start).count();
  const std::string text = session.options.json ? reportJson(report) : reportText(report);
  std::fputs(text.c_str(), stdout);
  std::fflush(nullptr);
  ::_exit(report.exitStatus);
}

// From the run's start until its verdict is out: a signal while the verdict
// is written must not end the program half-way either.
InterruptGuard guardAgainstInterrupts(FlashSession& session, std::chrono::nanoseconds start) {
  return InterruptGuard([&session](int signal) { warn(session, signal); },
                        [&session, report = session.report, start](int signal) {
                          stop(session, report, start, signal);
                        });
}

// The update of every keyboard found, here or, with --parallel, by a child
// process each; its duration on the run's clock.
void flash(FlashSession& session, std::chrono::nanoseconds start) {
  FlashReport& report = session.report;
  if (session.options.parallel) {
    // Each child journals its own keyboard, into the journal this one opened.
    const std::optional<std::string> journal =
        report.journal ? std::optional(report.journal->file) : std::nullopt;
    report = session.parallel.run(session.options, session.keyboards, report.chip, journal);
  } else {
    runFlashUpdate(session);
  }
  report.durationMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(app::runClockNow() - start).count();
}

// The journal's rows, the output files and the report, unless a second
// signal gave them already.
int giveVerdict(FlashSession& session) {
  session.claimVerdict();
  session.display.finish();
  if (!session.options.parallel) {
    journalFlashRun(session);
    saveFlashOutputs(session);
  }
  const FlashReport& report = session.report;
  const std::string text = session.options.json ? reportJson(report) : reportText(report);
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  return report.exitStatus;
}

}  // namespace

CLI::App* addFlashCommand(CLI::App& app, FlashOptions& options) {
  CLI::App* command = app.add_subcommand("flash", "Write a firmware image into the keyboard");
  command
      ->add_option("IMAGE", options.image,
                   "SN8 or Intel HEX image (default: [SETTING] FileName; with --simulate and "
                   "neither, a generated demo image)")
      ->type_name("FILE");
  addTargetOptions(*command, options.target);
  app::addSimulationOptions(*command, options.simulation);
  command
      ->add_option("--password-file", options.passwordFile,
                   "File whose first line is the ISP password (default: [SETTING] ISPPassword)")
      ->type_name("FILE");
  command
      ->add_option("--wait", options.waitSeconds,
                   "Wait up to SECONDS (0 to 86400) for the keyboard to appear")
      ->check(CLI::Range(0.0, 86400.0).description(""))
      ->type_name("SECONDS");
  CLI::Option* quiet = command->add_flag("-q,--quiet", options.quiet, "No progress output");
  command->add_flag("--json", options.json,
                    "Print one JSON object with the result, whatever the outcome");
  CLI::Option* device = command->add_option(
      "--device", options.device, "Program only the keyboard at PATH (as 'list' prints it)");
  device->type_name("PATH");
  CLI::Option* trace =
      command->add_option("--trace", options.traceFile, "Save the trace as tab-separated text")
          ->type_name("FILE");
  CLI::Option* record = command
                            ->add_option("--record", options.recordFile,
                                         "Save every transfer as a JSON transcript (mode 0600)")
                            ->type_name("FILE");
  CLI::Option* replay =
      command
          ->add_option("--replay", options.replayFile,
                       "Serve a --record transcript back as the keyboard, in strict order")
          ->type_name("FILE");
  CLI::Option* json = command->get_option("--json");
  CLI::Option* verbose =
      command
          ->add_flag("-v,--verbose", options.verbose,
                     "Also print the run's trace on standard error as it is written")
          ->excludes(quiet)
          ->excludes(json);
  command
      ->add_flag("--parallel", options.parallel,
                 "Program every qualifying keyboard at the same time, one process each")
      ->excludes(device)
      ->excludes(verbose)
      ->excludes(trace)
      ->excludes(record)
      ->excludes(replay);
  replay->excludes("--simulate");
  addJournalOptions(*command, options.journal);
  return command;
}

int runFlash(const FlashOptions& options) {
  // Before any output: a reader that went away must not end a run under way.
  ignoreBrokenPipes();
  FlashSession session(options);
  if (!resolveFlashInputs(session) || !checkFlashOutputFiles(session) ||
      !stackFlashBackends(session) || !findFlashKeyboards(session) || !openFlashJournal(session)) {
    return giveVerdict(session);
  }
  // The clock of the run: the steps before install the virtual one when asked.
  const auto start = app::runClockNow();
  const InterruptGuard guard = guardAgainstInterrupts(session, start);
  flash(session, start);
  return giveVerdict(session);
}

}  // namespace cli
