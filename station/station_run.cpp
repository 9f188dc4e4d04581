/*
 * Takes one unit through its firmware update, from clearing the last unit's display to a recorded
 * verdict. Thread_Test has Test_FW_Update drive the update page, then collects the page's details
 * and the device paths into a RunRecord. recordRun turns that record into a journal row, and only
 * its answer settles what the banner and the status line show. recordSlotRun sends a record that
 * is already filled in down the same path. The busy flags raised on the way are the ones the key
 * filter reads.
 */
#include <string>

#include "diag/trace.h"
#include "isp/snxisp.h"
#include "platform/clock/clock.h"
#include "station/progress_wait.h"
#include "station/sfcs/defect_table.h"
#include "station/station.h"

namespace station {
namespace {

// Joins the paths with single spaces: two devices give "A B", no device gives an empty string.
std::string runDevicePaths() {
  std::string paths;
  for (int32_t index = 0; index < SnxISP_GetRunDeviceCount(); ++index) {
    if (!paths.empty()) paths += " ";
    paths += SnxISP_GetRunDevicePath(index);
  }
  return paths;
}

}  // namespace

// Runs the unit in one blocking pass. A failed update still reaches recordRun, so a FAIL gets its
// journal row just as a PASS does.
void Station::Thread_Test() {
  const std::string startedAt = app::utcNowText();
  const int64_t startNs = platform::clock().now().count();
  // Raised before the display changes and lowered as the last step, so a reader of the flag sees
  // the run as going on until its row, banner and status line are done.
  flags_.bTestRunning = true;
  // A finished USB item blocks both Space and F2 in the key filter until this is cleared.
  flags_.bTestUSBDone = false;
  diag::ClearTrace();
  diag::PrintDebugMessage(0, "============ Test Start ============");
  flags_.bPlugOutInTest = false;
  status_.clear();
  view_.showBanner(app::BannerState::Running, "...");
  view_.showPrompt("Wait for Result...");
  // Test_FW_Update judges by this verdict after its wait; a 1 left from the last unit would pass
  // this one.
  dialog_.clearUpdateVerdict();
  diag::PrintDebugMessage(0, "Thread_Test() : call Equipment_Open(FALSE)");
  diag::PrintDebugMessage(0, "Equipment_Open() : start");
  diag::PrintDebugMessage(0, "Equipment_Open() bAppStartup=%d", 0);
  diag::PrintDebugMessage(0, "Equipment_Open() : end");

  RunRecord run;
  run.startedAt = startedAt;
  run.startNs = startNs;
  // With the update item switched off nothing lowers this, and only a missing journal row can
  // still fail the run.
  run.passed = true;
  const app::Settings& settings = dialog_.settings();
  if (settings.testItem.fwUpdate != 0) {
    diag::PrintDebugMessage(0, "Thread_Test() : call Test_FW_Update()");
    run.passed = Test_FW_Update(run.failure);
  }
  if (run.passed && settings.equipment.usb != 0)
    diag::PrintDebugMessage(0, "Thread_Test() : call Test_USB()");
  const app::UpdatePage& page = dialog_.page();
  run.barcode = runBarcode_;
  run.chip = page.chipName();
  run.imagePath = page.imagePath();
  run.checksumText = page.checksumText();
  run.devicePath = runDevicePaths();
  // No verdict is shown before its row is on disk; a unit without a row fails.
  Failure journalFailure;
  const int defectRow = run.passed ? kDefectRowPass : kDefectRowFirmwareUpdate;
  // The shop-floor entry is built as an argument, before the journal is tried, and travels with
  // the row.
  if (!recordRun(run, sfcs_.report(run.passed ? "PASS" : "FAIL", defectRow), journalFailure)) {
    run.passed = false;
    // The journal's failure replaces the update's own: a unit that failed with code 5 and then got
    // no row shows the journal's text without a number.
    run.failure = journalFailure;
  }
  const bool passed = run.passed;
  const Failure& failure = run.failure;
  // The exit status follows the banner: an Exit the moment PASS shows must end with 0.
  lastVerdict_ = passed ? 1 : 0;
  showVerdict(passed);
  // From here a refused scan leaves the banner alone; refuseBarcode reads this flag before it
  // writes there.
  verdictShown_ = true;
  if (passed) {
    status_.show(nextUnitStep(), StationStatus::Tone::Plain);
  } else {
    showFailureReason(failure);
  }
  view_.showPrompt("FW Update Finish");
  if (sender_) sender_->kick();
  diag::PrintDebugMessage(0, "============  Test End  ============");
  flags_.bTestRunning = false;
}

// Builds and writes the row. journalFailure is filled in only when false is returned, with code 0
// so that no error number is shown.
bool Station::recordRun(const RunRecord& run, const std::optional<app::OutboxEntry>& outbox,
                        Failure& journalFailure) {
  if (!journal_) {
    // The reason found at start-up is preferred, as it tells the operator why there is no journal.
    journalFailure = {0, startRefusal_.empty() ? "the results journal is not open" : startRefusal_};
    return false;
  }
  const int defectRow = run.passed ? kDefectRowPass : kDefectRowFirmwareUpdate;
  app::JournalRow row;
  row.runId = app::newRunId();
  row.startedAt = run.startedAt;
  row.endedAt = app::utcNowText();
  row.program = programName_;
  if (sfcs_.enableSfc()) {
    row.stationCode = sfcs_.stationCode();
    row.processNo = sfcs_.processNo();
    row.machineNo = sfcs_.machineNo();
  }
  row.defectCode = std::string(kDefectTable[defectRow].code);
  row.defectText = std::string(kDefectTable[defectRow].description);
  row.barcode = run.barcode;
  row.chip = run.chip;
  row.imagePath = run.imagePath;
  row.checksumText = run.checksumText;
  row.devicePath = run.devicePath;
  row.verdict = run.passed ? "PASS" : "FAIL";
  row.errorCode = run.failure.code;
  row.errorText = run.failure.text;
  // Nanoseconds to whole milliseconds, rounded down: 1,999,999 ns is stored as 1. The span
  // includes the work done up to this line, not just the flashing.
  row.durationMs = (platform::clock().now().count() - run.startNs) / 1000000;
  row.toolVersion = toolVersion_;
  row.slot = run.slot;
  row.port = run.port;
  std::string error;
  if (journal_->record(row, outbox, error)) {
    showShiftCounters();
    return true;
  }
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::Thread_Test(): [ journal: %s ]", error.c_str());
  journalFailure = {0, "The result could not be written to the journal: " + error};
  return false;
}

// The outbox is kicked whether or not this row was written, so rows already waiting get their turn
// too.
bool Station::recordSlotRun(const RunRecord& run, Failure& journalFailure) {
  const int defectRow = run.passed ? kDefectRowPass : kDefectRowFirmwareUpdate;
  const bool recorded = recordRun(
      run, sfcs_.resultRow(run.barcode, run.passed ? "PASS" : "FAIL", defectRow), journalFailure);
  if (sender_) sender_->kick();
  return recorded;
}

void Station::showVerdict(bool passed) {
  diag::PrintDebugMessage(0, passed ? "qib++: CTavrelDlg::Thread_Test(): [PASS]"
                                    : "qib++: CTavrelDlg::Thread_Test(): [FAIL]");
  view_.showBanner(passed ? app::BannerState::Passed : app::BannerState::Failed,
                   passed ? "PASS" : "FAIL");
}

// Code 0 means there is no number to show. Code 7 with text "X" reads "Error 7: X", and with
// shop-floor control on the defect's code and description follow in brackets.
std::string Station::failureReason(const Failure& failure) const {
  std::string reason = failure.code != 0
                           ? "Error " + std::to_string(failure.code) + ": " + failure.text
                           : failure.text;
  if (sfcs_.enableSfc()) {
    const DefectEntry& defect = kDefectTable[kDefectRowFirmwareUpdate];
    reason += " (defect " + std::string(defect.code) + " " + std::string(defect.description) + ")";
  }
  return reason;
}

void Station::showFailureReason(const Failure& failure) {
  const std::string reason = failureReason(failure);
  const std::string next = nextUnitStep();
  status_.show(next.empty() ? reason : reason + "\n" + next, StationStatus::Tone::Problem);
}

// Starts the update on the page and blocks until it reports or stops moving. The failure is filled
// in only when false is returned.
bool Station::Test_FW_Update(Failure& failure) {
  flags_.bTestDIRuriveBusy = true;
  // Read once, so that the running mark and the result land in the same item box; the index moves
  // on only after both.
  const int item = itemIndex();
  view_.showTestItem(item, app::ItemState::Running);
  diag::PrintDebugMessage(0, "============= Test_FW_Update");
  app::UpdatePage& page = dialog_.page();
  page.show(true);
  page.setStatusText("Downloading...");
  page.OnUpdateFW();
  dialog_.enableWizardButtons(false);
  // A slow keyboard is waited for as long as its update moves: giving up
  // while it is still being written would show FAIL over a unit that passes.
  const bool reported =
      waitWhileMoving(dialog_.m_hEventTestCompleteDIRurive,
                      [&page] { return page.lastActivityNs(); }, {kUpdateVerdictWaitMs});
  page.show(false);
  // The verdict decides, not the way the wait ended: a pass that arrives just as the wait gives up
  // still counts.
  const bool passed = dialog_.updateVerdict() == 1;
  if (!passed && !reported) {
    diag::PrintDebugMessage(
        0, "qib++: CTavrelDlg::Test_FW_Update(): [ no progress for %d ms: gave up ]",
        kUpdateVerdictWaitMs);
    // Without a report the page may have no reason to give, so the code comes from the ISP library
    // and the text is made here.
    failure = {SnxISP_GetErrorCode(), "The update showed no progress for " +
                                          std::to_string(kUpdateVerdictWaitMs / 1000) +
                                          " s; check the keyboard's cable, then flash it again."};
  } else if (!passed) {
    failure = {page.failureCode(), page.failureText()};
  }
  view_.showTestItem(item, passed ? app::ItemState::Passed : app::ItemState::Failed);
  ++flags_.itemIndex;
  flags_.bTestDIRuriveBusy = false;
  dialog_.enableWizardButtons(true);
  return passed;
}

}  // namespace station
