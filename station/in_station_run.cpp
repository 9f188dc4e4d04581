/*
 * Runs a unit's firmware update on a thread of this process and reports how it went. Thread_Test
 * resets the flags and the display, has Test_FW_Update drive the dialog's update page when the
 * settings ask for it, then completes the outcome and hands it on. The unit's events are called
 * directly on the run's thread: ended from within Thread_Test, over as the thread's last step.
 */
#include "station/in_station_run.h"

#include <algorithm>
#include <string>

#include "diag/trace.h"
#include "isp/snxisp.h"
#include "station/progress_wait.h"

namespace station {
namespace {

std::string runDevicePaths() {
  std::string paths;
  // Several devices are joined with blanks; no device gives an empty text.
  for (int32_t index = 0; index < SnxISP_GetRunDeviceCount(); ++index) {
    if (!paths.empty()) paths += " ";
    paths += SnxISP_GetRunDevicePath(index);
  }
  return paths;
}

}  // namespace

InStationRun::InStationRun(Parts parts, UnitRunEvents events)
    : parts_(parts), events_(std::move(events)) {
  // Started in the body, when parts_ and events_ are already in place for the thread to use.
  thread_ = std::thread([this] {
    Thread_Test();
    events_.over();
  });
}

InStationRun::~InStationRun() {
  // The thread uses this object, so it must end first; nothing here cuts a run short, so this can
  // take as long as the update keeps moving.
  wait();
}

void InStationRun::wait() {
  if (thread_.joinable()) thread_.join();
}

int InStationRun::itemIndex() const {
  // Test_FW_Update raises the index after each update, so it can pass the last box: with three
  // boxes, 3 becomes 2.
  return std::clamp(parts_.flags.itemIndex.load(), 0, kTestItems - 1);
}

void InStationRun::Thread_Test() {
  StationFlags& flags = parts_.flags;
  app::MainDialog& dialog = parts_.dialog;
  flags.bTestRunning = true;
  flags.bTestUSBDone = false;
  diag::ClearTrace();
  diag::PrintDebugMessage(0, "============ Test Start ============");
  flags.bPlugOutInTest = false;
  parts_.status.clear();
  parts_.view.showBanner(app::BannerState::Running, "...");
  parts_.view.showPrompt("Wait for Result...");
  // Without this, a verdict of 1 left from an earlier run could pass this unit.
  dialog.clearUpdateVerdict();
  diag::PrintDebugMessage(0, "Thread_Test() : call Equipment_Open(FALSE)");
  diag::PrintDebugMessage(0, "Equipment_Open() : start");
  diag::PrintDebugMessage(0, "Equipment_Open() bAppStartup=%d", 0);
  diag::PrintDebugMessage(0, "Equipment_Open() : end");

  RunOutcome outcome;
  // A run whose settings leave out the firmware update keeps this value and ends as passed.
  outcome.passed = true;
  const app::Settings& settings = dialog.settings();
  if (settings.testItem.fwUpdate != 0) {
    diag::PrintDebugMessage(0, "Thread_Test() : call Test_FW_Update()");
    outcome.passed = Test_FW_Update(outcome);
  }
  if (outcome.passed && settings.equipment.usb != 0)
    diag::PrintDebugMessage(0, "Thread_Test() : call Test_USB()");
  outcome.checksumText = dialog.page().checksumText();
  outcome.devicePath = runDevicePaths();
  // Recorded, then shown as PASS or FAIL, before the run goes on.
  events_.ended(outcome);
  parts_.view.showPrompt("FW Update Finish");
  diag::PrintDebugMessage(0, "============  Test End  ============");
  // Lowered only after ended has returned, so the run still counts as running while its result is
  // recorded, and before over is called.
  flags.bTestRunning = false;
}

bool InStationRun::Test_FW_Update(RunOutcome& outcome) {
  StationFlags& flags = parts_.flags;
  app::MainDialog& dialog = parts_.dialog;
  flags.bTestDIRuriveBusy = true;
  // Read once, so the final state lands in the same box as Running.
  const int item = itemIndex();
  parts_.view.showTestItem(item, app::ItemState::Running);
  diag::PrintDebugMessage(0, "============= Test_FW_Update");
  app::UpdatePage& page = dialog.page();
  page.show(true);
  page.setStatusText("Downloading...");
  page.OnUpdateFW();
  // Every path below reaches the matching call that enables the buttons again.
  dialog.enableWizardButtons(false);
  // A slow keyboard is waited for as long as its update moves: giving up
  // while it is still being written would show FAIL over a unit that passes.
  const bool reported =
      waitWhileMoving(dialog.m_hEventTestCompleteDIRurive,
                      [&page] { return page.lastActivityNs(); }, {kUpdateVerdictWaitMs});
  page.show(false);
  // The verdict decides, not the wait: one that arrives just as the wait gives up still passes the
  // unit.
  const bool passed = dialog.updateVerdict() == 1;
  if (!passed && !reported) {
    diag::PrintDebugMessage(
        0, "qib++: CTavrelDlg::Test_FW_Update(): [ no progress for %d ms: gave up ]",
        kUpdateVerdictWaitMs);
    // The page has given no verdict here, so the code comes from the engine and the text is made
    // on the spot; after a reported failure both come from the page.
    outcome.code = SnxISP_GetErrorCode();
    outcome.text = "The update showed no progress for " +
                   std::to_string(kUpdateVerdictWaitMs / 1000) +
                   " s; check the keyboard's cable, then flash it again.";
  } else if (!passed) {
    outcome.code = page.failureCode();
    outcome.text = page.failureText();
  }
  parts_.view.showTestItem(item, passed ? app::ItemState::Passed : app::ItemState::Failed);
  ++flags.itemIndex;
  flags.bTestDIRuriveBusy = false;
  dialog.enableWizardButtons(true);
  return passed;
}

}  // namespace station
