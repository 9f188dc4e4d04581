// What the steps of one flash share: the options, the progress display, the
// report being filled, the resolved target and image, the keyboards found,
// the backends they are reached through and the journal. A step that fails
// says why on standard error and leaves its stage in the report.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/demo_image_file/demo_image_file.h"
#include "app/keyboard_backends/keyboard_backends.h"
#include "app/run_trace/run_trace.h"
#include "cli/flash_command.h"
#include "cli/flash_journal.h"
#include "cli/flash_report.h"
#include "cli/parallel_flash.h"
#include "cli/progress_display.h"
#include "cli/target_options.h"
#include "isp/snxisp.h"

namespace cli {

struct FlashSession {
  explicit FlashSession(const FlashOptions& options);

  // Notes where and why the flash ended, says so on standard error, and
  // answers false for the step to return.
  bool fail(const char* stage, int status, const std::string& message, uint16_t errorCode = 0);
  // The same with the engine's text of `error` before `advice`, and its code
  // as the exit status.
  bool failWithEngineCode(const char* stage, isp::IspError error, const std::string& advice);
  // "VID 0C45, PID 7300" of the target.
  std::string identifiersText() const;
  // With --verbose: the trace lines written since the last call, on standard error.
  void echoTrace();
  app::RunTraceFollower traceFollower;

  // The verdict (journal rows, output files, the report printed) is given
  // once: by the run's end or by a second stopping signal, whichever comes
  // first. The run's end claims it here. A second signal that claimed it
  // first holds `verdictLock` until it has ended the program, so this then
  // never returns.
  void claimVerdict();
  std::mutex verdictLock;
  bool verdictGiven = false;

  const FlashOptions& options;
  ProgressDisplay display;
  FlashReport report;
  Target target;
  int32_t series = 0;
  std::string image;      // as given or set, for the journal
  std::string imagePath;  // as handed to the engine
  std::string password;
  // With --simulate and no image named: the generated one, removed at the end.
  std::optional<app::DemoImageFile> demoImage;
  std::vector<std::string> keyboards;
  app::KeyboardBackends backends;
  std::unique_ptr<FlashJournal> journal;
  ParallelFlash parallel;  // with --parallel: a process per keyboard
  // The image's checksum once the engine runs, -1 before: a second signal's
  // report reads it on the signals' thread.
  std::atomic<int32_t> runChecksum{-1};
};

}  // namespace cli
