#include <string>

#include "diag/trace.h"
#include "isp/snxisp.h"
#include "platform/clock/clock.h"
#include "station/progress_wait.h"
#include "station/sfcs/defect_table.h"
#include "station/station.h"

namespace station {
namespace {

std::string runDevicePaths() {
  std::string paths;
  for (int32_t index = 0; index < SnxISP_GetRunDeviceCount(); ++index) {
    if (!paths.empty()) paths += " ";
    paths += SnxISP_GetRunDevicePath(index);
  }
  return paths;
}

}  // namespace

void Station::Thread_Test() {
  const std::string startedAt = app::utcNowText();
  const int64_t startNs = platform::clock().now().count();
  flags_.bTestRunning = true;
  flags_.bTestUSBDone = false;
  diag::ClearTrace();
  diag::PrintDebugMessage(0, "============ Test Start ============");
  flags_.bPlugOutInTest = false;
  status_.clear();
  view_.showBanner(app::BannerState::Running, "...");
  view_.showPrompt("Wait for Result...");
  dialog_.clearUpdateVerdict();
  diag::PrintDebugMessage(0, "Thread_Test() : call Equipment_Open(FALSE)");
  diag::PrintDebugMessage(0, "Equipment_Open() : start");
  diag::PrintDebugMessage(0, "Equipment_Open() bAppStartup=%d", 0);
  diag::PrintDebugMessage(0, "Equipment_Open() : end");

  bool passed = true;
  Failure failure;
  const app::Settings& settings = dialog_.settings();
  if (settings.testItem.fwUpdate != 0) {
    diag::PrintDebugMessage(0, "Thread_Test() : call Test_FW_Update()");
    passed = Test_FW_Update(failure);
  }
  if (passed && settings.equipment.usb != 0) diag::PrintDebugMessage(0, "Thread_Test() : call Test_USB()");
  // No verdict is shown before its row is on disk; a unit without a row fails.
  Failure journalFailure;
  if (!recordVerdict(passed, failure, startedAt, startNs, journalFailure)) {
    passed = false;
    failure = journalFailure;
  }
  showVerdict(passed);
  verdictShown_ = true;
  lastVerdict_ = passed ? 1 : 0;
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

bool Station::recordVerdict(bool passed, const Failure& failure, const std::string& startedAt,
                            int64_t startNs, Failure& journalFailure) {
  const char* verdict = passed ? "PASS" : "FAIL";
  const int defectRow = passed ? kDefectRowPass : kDefectRowFirmwareUpdate;
  const std::optional<app::OutboxEntry> outbox = sfcs_.report(verdict, defectRow);
  if (!journal_) {
    journalFailure = {0, startRefusal_.empty() ? "the results journal is not open" : startRefusal_};
    return false;
  }
  const app::UpdatePage& page = dialog_.page();
  app::JournalRow row;
  row.runId = app::newRunId();
  row.startedAt = startedAt;
  row.endedAt = app::utcNowText();
  row.program = programName_;
  if (sfcs_.enableSfc()) {
    row.stationCode = sfcs_.stationCode();
    row.processNo = sfcs_.processNo();
    row.machineNo = sfcs_.machineNo();
  }
  row.defectCode = std::string(kDefectTable[defectRow].code);
  row.defectText = std::string(kDefectTable[defectRow].description);
  row.barcode = runBarcode_;
  row.chip = page.chipName();
  row.imagePath = page.imagePath();
  row.checksumText = page.checksumText();
  row.devicePath = runDevicePaths();
  row.verdict = verdict;
  row.errorCode = failure.code;
  row.errorText = failure.text;
  row.durationMs = (platform::clock().now().count() - startNs) / 1000000;
  row.toolVersion = toolVersion_;
  std::string error;
  if (journal_->record(row, outbox, error)) return true;
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::Thread_Test(): [ journal: %s ]", error.c_str());
  journalFailure = {0, "The result could not be written to the journal: " + error};
  return false;
}

void Station::showVerdict(bool passed) {
  diag::PrintDebugMessage(0, passed ? "qib++: CTavrelDlg::Thread_Test(): [PASS]"
                                    : "qib++: CTavrelDlg::Thread_Test(): [FAIL]");
  view_.showBanner(passed ? app::BannerState::Passed : app::BannerState::Failed,
                   passed ? "PASS" : "FAIL");
}

void Station::showFailureReason(const Failure& failure) {
  std::string reason = failure.code != 0
                           ? "Error " + std::to_string(failure.code) + ": " + failure.text
                           : failure.text;
  if (sfcs_.enableSfc()) {
    const DefectEntry& defect = kDefectTable[kDefectRowFirmwareUpdate];
    reason += " (defect " + std::string(defect.code) + " " + std::string(defect.description) + ")";
  }
  const std::string next = nextUnitStep();
  status_.show(next.empty() ? reason : reason + "\n" + next, StationStatus::Tone::Problem);
}

bool Station::Test_FW_Update(Failure& failure) {
  flags_.bTestDIRuriveBusy = true;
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
  const bool passed = dialog_.updateVerdict() == 1;
  if (!passed && !reported) {
    diag::PrintDebugMessage(
        0, "qib++: CTavrelDlg::Test_FW_Update(): [ no progress for %d ms: gave up ]",
        kUpdateVerdictWaitMs);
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
