#include "cli/flash_command.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/update/update_controller.h"
#include "cli/exit_status.h"
#include "cli/keyboard_access.h"
#include "cli/progress_display.h"
#include "cli/recording_backend.h"
#include "diag/trace.h"
#include "diag/trace_save.h"
#include "image/intel_hex_reader.h"
#include "isp/snxisp.h"
#include "platform/clock/clock.h"
#include "platform/hid/system_hid_backend.h"
#include "sim/json_value.h"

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

std::optional<std::string> readPasswordFile(const std::string& path, std::string& error) {
  std::ifstream file(path);
  std::string password;
  if (!file || !std::getline(file, password)) {
    error = "Cannot read the password file " + path + ": give a file whose first line is the ISP password";
    return std::nullopt;
  }
  while (!password.empty() && (password.back() == '\r' || password.back() == ' ')) password.pop_back();
  return password;
}

struct Outcome {
  bool started = false;
  bool passed = false;
  int exitStatus = kExitUsage;
  uint16_t errorCode = 0;
};

// `imageLoaded`: the image checksum is known (the start got past the load).
void printJson(const std::string& chip, const Outcome& outcome, bool imageLoaded, int32_t devices,
               double seconds) {
  char checksum[16] = "null";
  if (imageLoaded) std::snprintf(checksum, sizeof checksum, "\"%04X\"", SnxISP_GetSN8CheckSum());
  std::printf(
      "{\"result\": %s, \"errorCode\": %u, \"errorText\": %s, \"chip\": %s, "
      "\"imageChecksum\": %s, \"devices\": %d, \"devicesProgrammed\": %d, \"durationMs\": %lld}\n",
      outcome.passed ? "\"PASS\"" : "\"FAIL\"", outcome.errorCode,
      sim::jsonQuoted(SnxISP_GetErrorMessage(outcome.errorCode)).c_str(), sim::jsonQuoted(chip).c_str(),
      checksum, devices,
      outcome.passed ? devices : 0, static_cast<long long>(seconds * 1000.0 + 0.5));
}

class FlashRun {
 public:
  explicit FlashRun(const FlashOptions& options)
      : options_(options),
        display_(ProgressDisplay::styleFor(options.quiet, stderr), stderr) {}

  int run();

 private:
  // Prints the message (also with --quiet) and answers `status`.
  int fail(int status, const std::string& message) {
    display_.finish();
    std::fprintf(stderr, "tavrel-isp flash: %s\n", message.c_str());
    return status;
  }
  int prepare();
  Outcome flash();
  void explainFailedStart(uint16_t code);
  int saveOutputs();

  const FlashOptions& options_;
  ProgressDisplay display_;
  Target target_;
  std::string imagePath_;
  std::string password_;
  int32_t series_ = 0;
  std::unique_ptr<app::Simulation> simulation_;
  std::unique_ptr<RecordingHidBackend> recorder_;
  std::string checksumText_;
};

int FlashRun::prepare() {
  target_ = resolveTarget(options_.target);
  if (target_.chipName.empty()) {
    return fail(kExitUsage, "no chip name: give --chip NAME or set [SETTING] ChipName in " + target_.settingsPath);
  }
  const auto series = seriesOfChip(target_.chipName);
  if (!series) {
    return fail(4, std::string(SnxISP_GetErrorMessage(4)) + " '" + target_.chipName +
                       "' is not a chip this tool programs (see --chip in --help)");
  }
  series_ = *series;
  imagePath_ = !options_.image.empty() ? options_.image : app::imagePath(target_.settings);
  if (imagePath_.empty()) {
    return fail(kExitUsage, "no image: give IMAGE or set [SETTING] FileName in " + target_.settingsPath);
  }
  if (!std::filesystem::is_regular_file(imagePath_)) {
    return fail(kExitLoadFailed, "cannot read the image " + imagePath_ + ": no such file");
  }
  password_ = target_.settings.setting.ispPassword;
  if (!options_.passwordFile.empty()) {
    std::string error;
    const auto password = readPasswordFile(options_.passwordFile, error);
    if (!password) return fail(kExitUsage, error);
    password_ = *password;
  }

  if (options_.simulation.simulate) {
    std::string error;
    simulation_ = app::Simulation::start(options_.simulation, target_.chipName,
                                         {target_.vendorId, target_.productId}, error);
    if (!simulation_) return fail(kExitUsage, error);
    if (target_.vendorId == 0) target_.vendorId = simulation_->vendorId();
    if (target_.productId == 0) target_.productId = simulation_->productId();
  } else if (!options_.recordFile.empty()) {
    recorder_ = std::make_unique<RecordingHidBackend>(platform::systemHidBackend());
    platform::installHidBackend(recorder_.get());
  }
  if (target_.vendorId == 0) {
    return fail(2, std::string(SnxISP_GetErrorMessage(2)) +
                       " give --vid ID, or set [USB] VID and [Equipment] bUSB=1 in " + target_.settingsPath);
  }
  if (target_.productId == 0) {
    return fail(3, std::string(SnxISP_GetErrorMessage(3)) +
                       " give --pid ID, or set [USB] PID and [Equipment] bUSB=1 in " + target_.settingsPath);
  }

  const std::string bootPage = app::bootPagePath(target_.settings);
  if (series_ == 8 && std::filesystem::exists(bootPage) && !SnxISP_LoadBootPage(bootPage.c_str())) {
    display_.note("Warning: " + bootPage + " is not a 512-byte SN8F2267D boot page; variant 1 "
                  "chips will not be programmed.");
  }

  const int32_t reportLength = reportLengthForSeries(series_);
  if (options_.waitSeconds > 0) {
    char ids[64];
    std::snprintf(ids, sizeof ids, "VID %04X, PID %04X", target_.vendorId, target_.productId);
    display_.note(std::string("Waiting for the keyboard (") + ids + ")...");
    if (!waitForKeyboard(target_.vendorId, target_.productId, reportLength, options_.waitSeconds)) {
      return fail(kExitNoDevice, std::string(SnxISP_GetErrorMessage(7)) + " No keyboard with " + ids +
                                     " appeared within the wait; check the cable and the identifiers.");
    }
  }
  const std::vector<std::string> problems =
      permissionProblems(target_.vendorId, target_.productId, reportLength);
  if (!problems.empty()) return fail(kExitNoDevice, problems.front());
  return kExitPassed;
}

Outcome FlashRun::flash() {
  Outcome outcome;
  LoopTimer timer;
  app::UpdateEvents events;
  events.progress = [this](int32_t percent) { display_.show(percent); };
  events.warning = [this](const std::string& text) { display_.note("Warning: " + text); };
  events.finished = [&outcome] { outcome.passed = true; };
  events.failed = [] {};
  app::UpdateController controller(events, timer);
  controller.setTarget({imagePath_, target_.chipName, target_.vendorId, target_.productId, password_,
                        target_.settings.setting.checkIspProcessStatusDelayMs});

  diag::ClearTrace();
  controller.OnUpdateFW();
  outcome.started = controller.busy();  // the run goes on; the poll takes over
  checksumText_ = controller.checksumText();
  if (!outcome.started) {
    outcome.errorCode = controller.startFailureCode();
    outcome.exitStatus = outcome.errorCode != 0 ? outcome.errorCode : kExitUsage;
    explainFailedStart(outcome.errorCode);
    return outcome;
  }
  if (!checksumText_.empty()) display_.note(checksumText_);
  const bool virtualClock = options_.simulation.virtualClock;
  while (timer.expire(virtualClock)) controller.CheckISPProcessStatus();
  outcome.errorCode = SnxISP_GetErrorCode();
  outcome.exitStatus = outcome.passed ? kExitPassed : outcome.errorCode;
  return outcome;
}

// What the engine's code alone does not tell: where a HEX image is damaged,
// and what to check when no keyboard answers.
void FlashRun::explainFailedStart(uint16_t code) {
  const bool hexImage = series_ >= 9 && series_ <= 11;
  if (code == kExitLoadFailed && hexImage) {
    auto area = std::make_unique<std::array<uint8_t, image::kHexAreaSize>>();
    const image::HexReadResult result = image::readIntelHexFile(imagePath_, *area);
    fail(0, "cannot load " + imagePath_ + " as an Intel HEX image: " +
                (result.line > 0 ? "line " + std::to_string(result.line) + ": " : "") + result.reason);
  } else if (code == kExitNoDevice) {
    char ids[48];
    std::snprintf(ids, sizeof ids, "VID %04X, PID %04X", target_.vendorId, target_.productId);
    fail(0, std::string("no ISP interface of a keyboard with ") + ids +
                ". Check the cable and the identifiers; 'tavrel-isp list --all' shows every HID "
                "interface and why it is not taken.");
  }
}

int FlashRun::saveOutputs() {
  int status = kExitPassed;
  if (!options_.traceFile.empty()) {
    if (const auto error = diag::saveTrace(diag::processTrace(), options_.traceFile, "tavrel-isp")) {
      std::fprintf(stderr, "tavrel-isp flash: %s\n", error->c_str());
      status = kExitCannotWrite;
    }
  }
  if (!options_.recordFile.empty()) {
    std::string error;
    const sim::Session session = simulation_ ? simulation_->backend().session() : recorder_->session();
    if (!sim::writeSessionFile(options_.recordFile, session, error)) {
      std::fprintf(stderr, "tavrel-isp flash: %s\n", error.c_str());
      status = kExitCannotWrite;
    }
  }
  return status;
}

int FlashRun::run() {
  if (const int status = prepare(); status != kExitPassed) return status;
  const platform::Nanoseconds start = platform::clock().now();
  const Outcome outcome = flash();
  const double seconds = std::chrono::duration<double>(platform::clock().now() - start).count();
  display_.finish();
  const int saved = saveOutputs();
  const int32_t devices = outcome.started ? SnxISP_GetDevNum(target_.vendorId, target_.productId) : 0;
  if (options_.json) {
    printJson(target_.chipName, outcome, !checksumText_.empty(), devices, seconds);
  } else if (outcome.passed) {
    std::printf("PASS\n");
  } else {
    std::printf("FAIL: %s (error %u)\n", SnxISP_GetErrorMessage(outcome.errorCode), outcome.errorCode);
  }
  if (recorder_) platform::installHidBackend(nullptr);
  return outcome.exitStatus != kExitPassed ? outcome.exitStatus : saved;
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
  command->add_flag("--json", options.json, "Print one JSON object with the result");
  command->add_option("--trace", options.traceFile, "Save the trace as tab-separated text");
  command->add_option("--record", options.recordFile, "Save every transfer as a JSON transcript");
  return command;
}

int runFlash(const FlashOptions& options) { return FlashRun(options).run(); }

}  // namespace cli
