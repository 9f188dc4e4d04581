#include "cli/flash_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/chip_catalog/chip_series.h"
#include "app/image_diagnosis/image_diagnosis.h"
#include "app/keyboard_access/keyboard_presence.h"
#include "app/keyboard_backends/keyboard_backends.h"
#include "app/run_clock/run_clock.h"
#include "app/run_trace/run_trace.h"
#include "app/update/update_controller.h"
#include "cli/exit_status.h"
#include "cli/flash_report.h"
#include "cli/image_path.h"
#include "cli/interrupt_guard.h"
#include "cli/parallel_flash.h"
#include "cli/password_file.h"
#include "cli/progress_display.h"
#include "isp/snxisp.h"

#ifdef SNX_HAVE_JOURNAL
#include "cli/flash_journal.h"
#endif

namespace cli {
namespace {

// The poll timer of the update page, driven by the command's own loop.
class LoopTimer final : public app::PollTimer {
 public:
  void arm(int periodMs) override {
    armed_ = true;
    periodMs_ = periodMs;
  }
  void kill() override { armed_ = false; }
  // Waits one period when armed and disarms; false when not armed.
  bool expire(bool virtualClock) {
    if (!armed_) return false;
    // On the virtual clock the run takes no real time; poll often instead.
    // A period of 0 or less (a setting that is no number) still waits 1 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(virtualClock ? 1 : std::max(periodMs_, 1)));
    armed_ = false;
    return true;
  }

 private:
  bool armed_ = false;
  int periodMs_ = 0;
};

// Each keyboard of the engine's last run, in the order it was programmed.
std::vector<DeviceOutcome> runDeviceOutcomes() {
  std::vector<DeviceOutcome> devices;
  for (int32_t i = 0; i < SnxISP_GetRunDeviceCount(); ++i) {
    const uint16_t code = SnxISP_GetRunDeviceError(i);
    devices.push_back(
        {SnxISP_GetRunDevicePath(i), code, code == 0 ? "" : SnxISP_GetErrorMessage(code)});
  }
  return devices;
}

std::string identifiersText(uint16_t vendorId, uint16_t productId) {
  char ids[48];
  std::snprintf(ids, sizeof ids, "VID %04X, PID %04X", vendorId, productId);
  return ids;
}

class FlashRun {
 public:
  explicit FlashRun(const FlashOptions& options)
      : options_(options),
        display_(ProgressDisplay::styleFor(options.quiet || options.json, stderr), stderr) {}

  int run();

 private:
  // Notes where and why the flash ended, and says so on standard error.
  bool fail(const char* stage, int status, const std::string& message, uint16_t errorCode = 0) {
    display_.finish();
    std::fprintf(stderr, "tavrel-isp flash: %s\n", message.c_str());
    report_.stage = stage;
    report_.exitStatus = status;
    report_.errorCode = errorCode;
    report_.message = message;
    return false;
  }
  bool failWithEngineCode(const char* stage, isp::IspError error, const std::string& advice) {
    const uint16_t code = isp::codeOf(error);
    return fail(stage, code, std::string(SnxISP_GetErrorMessage(code)) + " " + advice, code);
  }
  bool prepare();
  bool prepareBackend();
  bool findKeyboards();
  bool openJournal();
  void flash();
  void explainFailedStart(uint16_t code);
  void noteDeviceProgress(int32_t& labelled);
  void collectDeviceResults();
  void saveOutputs();
  void saveTraceIfAsked();
  void journalRun();

  const FlashOptions& options_;
  ProgressDisplay display_;
  FlashReport report_;
  Target target_;
  int32_t series_ = 0;
  std::string imagePath_;
  std::string password_;
  std::vector<std::string> keyboards_;
  app::KeyboardBackends backends_;
  std::string image_;  // as given or set, for the journal
#ifdef SNX_HAVE_JOURNAL
  std::unique_ptr<FlashJournal> journal_;
#endif
};

bool FlashRun::prepare() {
  std::string error;
  const auto target = resolveTarget(options_.target, error);
  if (!target) return fail("settings", kExitUsage, error);
  target_ = *target;
  report_.chip = target_.chipName;
  if (target_.chipName.empty()) {
    return fail(
        "chip", kExitUsage,
        "no chip name: give --chip NAME or set [SETTING] ChipName in " + target_.settingsPath);
  }
  const auto series = app::seriesOfChip(target_.chipName);
  if (!series) {
    return failWithEngineCode("chip", isp::IspError::WrongChipName,
                              "'" + target_.chipName +
                                  "' is not a chip this tool programs; "
                                  "'tavrel-isp chips' lists them");
  }
  series_ = *series;
  const std::string image =
      !options_.image.empty() ? options_.image : app::imagePath(target_.settings);
  if (image.empty()) {
    return fail("image", kExitUsage,
                "no image: give IMAGE or set [SETTING] FileName in " + target_.settingsPath);
  }
  image_ = image;
  const ImagePath checked = checkImagePath(image);
  if (!checked.problem.empty())
    return fail("image", kExitLoadFailed, checked.problem,
                isp::codeOf(isp::IspError::LoadImageFailed));
  imagePath_ = checked.forEngine;
  password_ = target_.settings.setting.ispPassword;
  if (!options_.passwordFile.empty()) {
    const auto password = readPasswordFile(options_.passwordFile, error);
    if (!password) return fail("password", kExitUsage, error);
    password_ = *password;
  }
  return prepareBackend() && findKeyboards() && openJournal();
}

// The keyboards: simulated, replayed or real, recorded when asked, and
// narrowed to one with --device.
bool FlashRun::prepareBackend() {
  std::string error;
  if (options_.simulation.simulate) {
    if (!backends_.simulate(options_.simulation, target_.chipName, target_.vendorId,
                            target_.productId, error)) {
      return fail("simulation", kExitUsage, error);
    }
  } else if (!options_.replayFile.empty()) {
    switch (backends_.replay(options_.replayFile, target_.vendorId, target_.productId, error)) {
      case app::KeyboardBackends::Replay::Started:
        break;
      case app::KeyboardBackends::Replay::Unreadable:
        return fail("replay", kExitUsage, error);
      case app::KeyboardBackends::Replay::NoInterfaces:
        return fail("replay", kExitUsage,
                    options_.replayFile + " holds no interfaces; record the session with --record");
    }
  }
  if (!options_.recordFile.empty()) backends_.record();
  if (!options_.device.empty()) backends_.narrowTo(options_.device);
  if (target_.vendorId == 0) {
    return failWithEngineCode(
        "identifiers", isp::IspError::WrongVendorId,
        "give --vid ID, or set [USB] VID and [Equipment] bUSB=1 in " + target_.settingsPath);
  }
  if (target_.productId == 0) {
    return failWithEngineCode(
        "identifiers", isp::IspError::WrongProductId,
        "give --pid ID, or set [USB] PID and [Equipment] bUSB=1 in " + target_.settingsPath);
  }
  const std::string bootPage = app::bootPagePath(target_.settings);
  std::error_code lookup;
  if (series_ == 8 && std::filesystem::exists(bootPage, lookup) &&
      !SnxISP_LoadBootPage(bootPage.c_str())) {
    display_.note("Warning: " + bootPage + " is not a 512-byte SN8F2267D boot page; variant 1 "
                  "chips will not be programmed.");
  }
  return true;
}

bool FlashRun::findKeyboards() {
  const int32_t reportLength = app::reportLengthForSeries(series_);
  const std::string ids = identifiersText(target_.vendorId, target_.productId);
  if (options_.waitSeconds > 0) {
    display_.note("Waiting for the keyboard (" + ids + ")...");
    if (!app::waitForKeyboard(target_.vendorId, target_.productId, reportLength,
                              options_.waitSeconds)) {
      return failWithEngineCode(
          "wait", isp::IspError::DeviceNotFound,
          "No keyboard with " + ids +
              " appeared within the wait; check the cable and the identifiers.");
    }
  }
  keyboards_ = app::qualifyingInterfaces(target_.vendorId, target_.productId, reportLength);
  if (!options_.device.empty() && keyboards_.empty()) {
    return failWithEngineCode("device", isp::IspError::DeviceNotFound,
                              "no ISP interface of a keyboard with " + ids + " at " +
                                  options_.device + "; 'tavrel-isp list' shows the paths.");
  }
  const std::vector<std::string> denied =
      app::interfacesDeniedToUser(target_.vendorId, target_.productId, reportLength);
  if (!denied.empty()) {
    return fail(
        "permission", kExitNoDevice,
        denied.front() +
            "\nThe keyboard is there, but this user may not open it. Run "
            "'tavrel-isp udev-rule --install' once (as root), then plug the keyboard in again.",
        isp::codeOf(isp::IspError::DeviceNotFound));
  }
  if (keyboards_.size() > 1 && !options_.parallel) {
    display_.note("Found " + std::to_string(keyboards_.size()) + " keyboards; all " +
                  std::to_string(keyboards_.size()) +
                  " will be programmed, one after another "
                  "(--device PATH programs one, --parallel all at once).");
  }
  return true;
}

// Opened before any keyboard is touched: a station whose journal cannot be
// written stops before it programs a unit it could not account for.
bool FlashRun::openJournal() {
#ifdef SNX_HAVE_JOURNAL
  if (options_.journal.off) return true;
  const std::string path = journalPath(options_.journal);
  std::string error;
  journal_ = FlashJournal::open(path, target_.chipName, image_, error);
  if (!journal_) {
    return fail("journal", kExitJournal,
                error + "; --journal FILE names another, --no-journal flashes without one");
  }
  report_.journal = JournalOutcome{path, 0, ""};
#endif
  return true;
}

void FlashRun::flash() {
  LoopTimer timer;
  bool passed = false;
  app::UpdateEvents events;
  events.progress = [this](int32_t percent) { display_.show(percent); };
  events.warning = [this](const std::string& text) { display_.note("Warning: " + text); };
  events.finished = [&passed] { passed = true; };
  events.failed = [] {};
  app::UpdateController controller(events, timer);
  controller.setTarget({imagePath_, target_.chipName, target_.vendorId, target_.productId, password_,
                        target_.settings.setting.checkIspProcessStatusDelayMs});

  app::clearRunTrace();
#ifdef SNX_HAVE_JOURNAL
  if (journal_) journal_->runStarts();
#endif
  controller.OnUpdateFW();
  if (!controller.busy()) {
    const uint16_t code = controller.startFailureCode();
    explainFailedStart(code);
    return;
  }
#ifdef SNX_HAVE_JOURNAL
  if (journal_) journal_->runStarted(controller.checksumText());
#endif
  if (!controller.checksumText().empty()) display_.note(controller.checksumText());
  report_.imageChecksum = SnxISP_GetSN8CheckSum();
  const bool virtualClock = options_.simulation.virtualClock || backends_.replaying();
  int32_t labelled = -1;
  while (timer.expire(virtualClock)) {
    noteDeviceProgress(labelled);
    controller.CheckISPProcessStatus();
  }
  noteDeviceProgress(labelled);
  collectDeviceResults();
  report_.stage = "run";
  report_.passed = passed;
  report_.errorCode = passed ? 0 : SnxISP_GetErrorCode();
  report_.exitStatus = report_.errorCode;
  if (!passed) report_.message = SnxISP_GetErrorMessage(report_.errorCode);
}

// With several keyboards, which one the progress belongs to. Every keyboard
// the run has reached gets its label once, in order, even when a fast run
// (the virtual clock) reached it between two looks.
void FlashRun::noteDeviceProgress(int32_t& labelled) {
#ifdef SNX_HAVE_JOURNAL
  if (journal_) journal_->notice(SnxISP_GetRunDeviceCount());
#endif
  const auto keyboards = static_cast<int32_t>(keyboards_.size());
  if (keyboards < 2) return;
  const int32_t reached = std::min(SnxISP_GetRunDeviceCount(), keyboards - 1);
  while (labelled < reached) {
    ++labelled;
    display_.note("Keyboard " + std::to_string(labelled + 1) + " of " + std::to_string(keyboards) + ": " +
                  keyboards_[static_cast<std::size_t>(labelled)]);
  }
}

void FlashRun::collectDeviceResults() {
  report_.devices = runDeviceOutcomes();
}

// What the engine's code alone does not tell: which check the image failed,
// and what to check when no keyboard answers.
void FlashRun::explainFailedStart(uint16_t code) {
  const int status = code != 0 ? code : kExitUsage;
  if (code == isp::codeOf(isp::IspError::LoadImageFailed) ||
      code == isp::codeOf(isp::IspError::InvalidSn8File)) {
    const std::string reason = app::whyImageDoesNotLoad(imagePath_, target_.chipName, series_);
    if (!reason.empty()) {
      fail("start", status, reason, code);
      return;
    }
  } else if (code == isp::codeOf(isp::IspError::DeviceNotFound)) {
    fail("start", status,
         "no ISP interface of a keyboard with " +
             identifiersText(target_.vendorId, target_.productId) +
             ". Check the cable and the identifiers; 'tavrel-isp list --all' shows every HID "
             "interface and why it is not taken.",
         code);
    return;
  }
  report_.stage = "start";
  report_.exitStatus = status;
  report_.errorCode = code;
  report_.message = SnxISP_GetErrorMessage(code);
}

// Every keyboard the run reached; a run that reached none (a failed start)
// leaves no row. Committed before the verdict is printed: what a script or a
// person sees is on record.
void FlashRun::journalRun() {
#ifdef SNX_HAVE_JOURNAL
  if (!journal_) return;
  const std::string error = journal_->recordRun(report_.devices, report_.journal->rows);
  if (error.empty()) return;
  report_.journal->error = error;
  if (report_.message.empty()) report_.message = error;
  if (report_.exitStatus == kExitPassed) report_.exitStatus = kExitJournal;
#endif
}

void FlashRun::saveTraceIfAsked() {
  if (options_.traceFile.empty()) return;
  if (const auto error = app::saveRunTrace(options_.traceFile, "tavrel-isp")) {
    std::fprintf(stderr, "tavrel-isp flash: %s\n", error->c_str());
    if (report_.exitStatus == kExitPassed) report_.exitStatus = kExitCannotWrite;
  }
}

void FlashRun::saveOutputs() {
  saveTraceIfAsked();
  std::string error;
  if (!options_.recordFile.empty() && !backends_.saveRecording(options_.recordFile, error)) {
    std::fprintf(stderr, "tavrel-isp flash: %s\n", error.c_str());
    if (report_.exitStatus == kExitPassed) report_.exitStatus = kExitCannotWrite;
  }
  if (const auto divergence = backends_.replayDivergence(report_.stage == "run")) {
    const std::string message = "the run differs from " + options_.replayFile + ": " + *divergence;
    std::fprintf(stderr, "tavrel-isp flash: %s\n", message.c_str());
    report_.stage = "replay";
    report_.passed = false;
    report_.message = message;
    if (report_.exitStatus == kExitPassed) report_.exitStatus = kExitReplayDiffers;
  }
}

int FlashRun::run() {
  if (prepare()) {
    // The clock of the run: prepare installs the virtual one when asked.
    const auto start = app::runClockNow();
    // The first Ctrl-C only warns: stopping now leaves the keyboard without firmware.
    InterruptGuard guard(
        // On the guard's thread: plain writes, the progress display belongs to the run.
        [] {
          std::fprintf(stderr,
                       "\nStopping now leaves the keyboard without firmware: the update goes on. "
                       "Press Ctrl-C again to stop anyway.\n");
        },
        [this] {
          std::fprintf(
              stderr, "\ntavrel-isp flash: stopped during the update; flash the keyboard again.\n");
#ifdef SNX_HAVE_JOURNAL
          if (journal_) journal_->recordStoppedRun(runDeviceOutcomes(), keyboards_);
#endif
          saveTraceIfAsked();
          std::fflush(nullptr);
          ::_exit(kExitInterrupted);
        });
    if (options_.parallel) {
      // Each child journals its own keyboard, into the journal this one opened.
      const std::optional<std::string> journal =
          report_.journal ? std::optional(report_.journal->file) : std::nullopt;
      report_ = flashInParallel(options_, keyboards_, report_.chip, journal);
    } else {
      flash();
    }
    report_.durationMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(app::runClockNow() - start).count();
  }
  display_.finish();
  if (!options_.parallel) {
    journalRun();
    saveOutputs();
  }
  const std::string text = options_.json ? reportJson(report_) : reportText(report_);
  std::fputs(text.c_str(), stdout);
  return report_.exitStatus;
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
#ifdef SNX_HAVE_JOURNAL
  addJournalOptions(*command, options.journal);
#endif
  return command;
}

int runFlash(const FlashOptions& options) { return FlashRun(options).run(); }

}  // namespace cli
