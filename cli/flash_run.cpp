/*
 * Runs one update through the engine and fills the session's report with how it ended.
 * runFlashUpdate wires an UpdateController to the display, starts it, and either explains why it
 * did not start or polls it until it is done. Each poll first passes the engine's count of ended
 * keyboards to the journal and the display, then lets the controller check the engine. The result
 * is drawn from the engine's global state, so it has to be read before another run replaces it.
 */
#include "cli/flash_run.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/image_diagnosis/image_diagnosis.h"
#include "app/run_trace/run_trace.h"
#include "app/update/loop_poll_timer.h"
#include "app/update/update_controller.h"
#include "cli/exit_status.h"

namespace cli {
namespace {

// With several keyboards, which one the progress belongs to. Every keyboard
// the run has reached gets its label once, in order, even when a fast run
// (the virtual clock) reached it between two looks.
void noteDeviceProgress(FlashSession& session, int32_t& labelled) {
  if (session.journal) session.journal->notice(SnxISP_GetRunDeviceCount());
  const auto keyboards = static_cast<int32_t>(session.keyboards.size());
  if (keyboards < 2) return;
  // The count of ended keyboards is also the index of the one now running, capped at the last.
  // With three keyboards, a count of 0 labels the first; a jump from 0 to 2 labels the second and
  // third together; a count of 3 stays at index 2 and adds no label.
  const int32_t reached = std::min(SnxISP_GetRunDeviceCount(), keyboards - 1);
  while (labelled < reached) {
    ++labelled;
    session.display.note("Keyboard " + std::to_string(labelled + 1) + " of " +
                         std::to_string(keyboards) + ": " +
                         session.keyboards[static_cast<std::size_t>(labelled)]);
  }
}

// What the engine's code alone does not tell: which check the image failed,
// and what to check when no keyboard answers.
void explainFailedStart(FlashSession& session, uint16_t code) {
  // A start can fail without an engine code; it still needs a status that does not read as a pass.
  const int status = code != 0 ? code : kExitUsage;
  if (code == isp::codeOf(isp::IspError::LoadImageFailed) ||
      code == isp::codeOf(isp::IspError::InvalidSn8File)) {
    const std::string reason =
        app::whyImageDoesNotLoad(session.imagePath, session.target.chipName, session.series);
    // When the diagnosis finds nothing to say, control falls through to the engine's own text at
    // the end.
    if (!reason.empty()) {
      session.fail("start", status, reason, code);
      return;
    }
  } else if (code == isp::codeOf(isp::IspError::DeviceNotFound)) {
    session.fail("start", status,
                 "no ISP interface of a keyboard with " + session.identifiersText() +
                     ". Check the cable and the identifiers; 'tavrel-isp list --all' shows every "
                     "HID interface and why it is not taken.",
                 code);
    return;
  }
  session.report.stage = "start";
  session.report.exitStatus = status;
  session.report.errorCode = code;
  session.report.message = SnxISP_GetErrorMessage(code);
}

// Polls the running engine until the controller stops arming the timer.
void pollUntilDone(FlashSession& session, app::UpdateController& controller,
                   app::LoopPollTimer& timer) {
  // A replay is run on the virtual clock even when the option was not given.
  const bool virtualClock = session.options.simulation.virtualClock || session.backends.replaying();
  // Starts below the first index, so the first keyboard gets its label on the first look.
  int32_t labelled = -1;
  while (timer.expire(virtualClock)) {
    noteDeviceProgress(session, labelled);
    controller.CheckISPProcessStatus();
    session.echoTrace();
  }
  // The loop looks at the count before each check, so keyboards that ended during the last check
  // are still unnoticed. This look stamps their ends for the journal and prints labels not yet
  // shown.
  noteDeviceProgress(session, labelled);
}

void reportRun(FlashReport& report, bool passed) {
  report.devices = runDeviceOutcomes();
  report.stage = "run";
  report.passed = passed;
  // The engine's code also becomes the exit status: a run that failed with code 5 reports 5 in
  // both, and a passed one 0.
  report.errorCode = passed ? 0 : SnxISP_GetErrorCode();
  report.exitStatus = report.errorCode;
  if (!passed) report.message = SnxISP_GetErrorMessage(report.errorCode);
}

}  // namespace

std::vector<DeviceOutcome> runDeviceOutcomes() {
  std::vector<DeviceOutcome> devices;
  // Devices the engine does not count get no entry, so the list can be shorter than
  // session.keyboards.
  for (int32_t i = 0; i < SnxISP_GetRunDeviceCount(); ++i) {
    const uint16_t code = SnxISP_GetRunDeviceError(i);
    devices.push_back(
        {SnxISP_GetRunDevicePath(i), code, code == 0 ? "" : SnxISP_GetErrorMessage(code)});
  }
  return devices;
}

void runFlashUpdate(FlashSession& session) {
  app::LoopPollTimer timer;
  // The finished callback writes to this through a reference. Both it and the timer are declared
  // before the controller and so outlive it.
  bool passed = false;
  app::UpdateEvents events;
  events.progress = [&session](int32_t percent) { session.display.show(percent); };
  events.warning = [&session](const std::string& text) {
    session.display.note("Warning: " + text);
  };
  events.finished = [&passed] { passed = true; };
  // Nothing to do: `passed` simply stays false, and reportRun asks the engine for the code.
  events.failed = [] {};
  app::UpdateController controller(events, timer);
  const Target& target = session.target;
  controller.setTarget({session.imagePath, target.chipName, target.vendorId, target.productId,
                        session.password, target.settings.setting.checkIspProcessStatusDelayMs});

  // Empties the trace before the start, so what is echoed and saved later belongs to this run.
  app::clearRunTrace();
  // Must come before OnUpdateFW, so that the first keyboard's time includes the engine's start.
  if (session.journal) session.journal->runStarts();
  controller.OnUpdateFW();
  session.echoTrace();
  // Not being busy right after the start means that it failed. Returning before runStarted keeps
  // the journal without rows for this flash.
  if (!controller.busy()) {
    explainFailedStart(session, controller.startFailureCode());
    return;
  }
  if (session.journal) session.journal->runStarted(controller.checksumText());
  if (!controller.checksumText().empty()) session.display.note(controller.checksumText());
  session.report.imageChecksum = SnxISP_GetSN8CheckSum();
  session.runChecksum = *session.report.imageChecksum;
  pollUntilDone(session, controller, timer);
  reportRun(session.report, passed);
}

}  // namespace cli
