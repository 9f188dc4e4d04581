// What the station's slots share: the record of every unit's run (journal row
// and result row, with the unit's own barcode, model and line), the failure
// as the operator reads it, the barcodes that wait for their keyboards, and
// in gang mode which slot a device notice belongs to.
#include "app/chip_catalog/boot_loader_ids.h"
#include "diag/trace.h"
#include "platform/clock/clock.h"
#include "station/sfcs/defect_table.h"
#include "station/station.h"

namespace station {
namespace {

// Vendor and product must match within one entry; a vendor from one entry with a product from
// another does not count.
bool isBootLoader(const platform::NoticeDevice& device) {
  for (const app::UsbIdentifiers& bootLoader : app::everyBootLoaderIdentifiers()) {
    if (device.vendorId == bootLoader.vendorId && device.productId == bootLoader.productId)
      return true;
  }
  return false;
}

}  // namespace

// Writes the journal row and the shop-floor result row of one run in a single journal call. On
// false, journalFailure says why, and neither the shift counters nor the outbox sender is touched.
bool Station::record(const RunRecord& run, RunFailure& journalFailure) {
  if (!journal_) {
    journalFailure = {0, startRefusal_.empty() ? "the results journal is not open" : startRefusal_};
    return false;
  }
  // Every failed run gets the firmware update's defect row, whatever its error code; the code and
  // text below keep the difference.
  const int defectRow = run.passed ? kDefectRowPass : kDefectRowFirmwareUpdate;
  app::JournalRow row;
  row.runId = app::newRunId();
  row.startedAt = run.startedAt;
  row.endedAt = app::utcNowText();
  row.program = programName_;
  // Without shop-floor control these three fields keep their defaults.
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
  // Whole milliseconds, rounded down: a run of 12,345,678,900 ns is stored as 12345.
  row.durationMs = (platform::clock().now().count() - run.startNs) / 1000000;
  row.toolVersion = toolVersion_;
  row.slot = run.slot;
  row.port = run.port;
  // Built from the run's own fields, not from the latest scan: in gang mode other units may have
  // been cleared while this one ran.
  const ClearedUnit unit{run.barcode, run.model, run.line};
  std::string error;
  if (!journal_->record(row, sfcs_.resultRow(unit, run.passed ? "PASS" : "FAIL", defectRow),
                        error)) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::Thread_Test(): [ journal: %s ]", error.c_str());
    journalFailure = {0, "The result could not be written to the journal: " + error};
    return false;
  }
  showShiftCounters();
  if (sender_) sender_->kick();
  return true;
}

void Station::showVerdict(bool passed) {
  diag::PrintDebugMessage(0, passed ? "qib++: CTavrelDlg::Thread_Test(): [PASS]"
                                    : "qib++: CTavrelDlg::Thread_Test(): [FAIL]");
  view_.showBanner(passed ? app::BannerState::Passed : app::BannerState::Failed,
                   passed ? "PASS" : "FAIL");
}

// The defect named here is the one record() stores for a failed run, so the operator's text and
// the journal agree.
std::string Station::failureReason(const RunFailure& failure) const {
  std::string reason = failure.code != 0
                           ? "Error " + std::to_string(failure.code) + ": " + failure.text
                           : failure.text;
  if (sfcs_.enableSfc()) {
    const DefectEntry& defect = kDefectTable[kDefectRowFirmwareUpdate];
    reason += " (defect " + std::string(defect.code) + " " + std::string(defect.description) + ")";
  }
  return reason;
}

// Hands out the barcode cleared first and removes it, so that one scan serves one unit. With A and
// then B waiting, the first caller gets A and the next gets B; an empty queue gives nullopt.
std::optional<ClearedUnit> Station::waitingUnit() {
  if (waitingUnits_.empty()) return std::nullopt;
  // Copied before the pop, which destroys the element at the front.
  ClearedUnit oldest = waitingUnits_.front();
  waitingUnits_.pop_front();
  return oldest;
}

// A cleared barcode goes to the keyboard that has waited longest for one, or
// waits for the next keyboard plugged in.
void Station::unitCleared(const ClearedUnit& unit) {
  UnitSlot* oldest = nullptr;
  for (const auto& slot : slots_) {
    if (!slot->wantsUnit()) continue;
    // Arrival numbers count upwards, so the smallest has waited longest: of two slots with
    // arrivals 5 and 3 that both want a unit, the one with 3 gets the barcode.
    if (oldest == nullptr || slot->arrivalOrder() < oldest->arrivalOrder()) oldest = slot.get();
  }
  if (oldest == nullptr) {
    // Kept until waitingUnit() takes it, or until shop-floor control is switched off, which
    // empties the queue.
    waitingUnits_.push_back(unit);
    status_.show("Barcode " + unit.barcode + " cleared: plug in its keyboard.",
                 StationStatus::Tone::Busy);
    return;
  }
  oldest->takeUnit(unit);
}

// The target is read from the update page on each call, so the comparison follows what the page
// holds at that moment.
bool Station::isKeyboard(const platform::NoticeDevice& device) const {
  const app::UpdateTarget keyboard = target();
  return device.vendorId == keyboard.vendorId && device.productId == keyboard.productId;
}

// Foreign devices must be dropped before slotOfPort is asked: that call can bind a free slot to
// the port and save it, and a mouse would then use up a slot.
void Station::noticeToSlot(const platform::UsbDeviceNotice& notice) {
  const std::optional<platform::NoticeDevice> device = platform::noticeDevice(notice);
  if (!device) return;
  // The keyboard in its boot loader is the same unit on the same port.
  UnitDevice kind = UnitDevice::Keyboard;
  if (!isKeyboard(*device)) {
    if (!isBootLoader(*device)) return;
    kind = UnitDevice::BootLoader;
  }
  // The device's instance serves as the port's key, so the keyboard and its boot loader reach the
  // same slot.
  UnitSlot* slot = slotOfPort(device->instance);
  if (slot == nullptr) return;
  if (notice.event == platform::UsbDeviceEvent::Arrival) {
    slot->arrived();
  } else {
    // Only a removal passes the kind on, so the slot can tell a boot loader that goes away from a
    // keyboard that does.
    slot->removed(kind);
  }
}

// For gang mode only: binding_ must hold a value. A port seen for the first time may be given a
// slot here, so this is more than a lookup. Null means that no slot is left for the port, and the
// operator has been told.
UnitSlot* Station::slotOfPort(const std::string& port) {
  const std::optional<SlotBinding::Slot> found = binding_->slotOf(port);
  if (!found) {
    diag::PrintDebugMessage(0, "Gang: [ port %s has no slot ]", port.c_str());
    status_.show("A keyboard on USB port " + port + " has no slot: all " +
                     std::to_string(binding_->slots()) +
                     " slots belong to other ports ([Slots] in " + dialog_.settingsPath() +
                     "). Plug it into a slot's port, or remove the [Slots] entry "
                     "of a port no longer used.",
                 StationStatus::Tone::Problem);
    return nullptr;
  }
  // Slot numbers start at 1 and the vector at 0: slot 3 is slots_[2]. It relies on slots_ holding
  // an entry for each number the binding gives out.
  UnitSlot& bound = *slots_[static_cast<std::size_t>(found->number - 1)];
  if (found->newlyBound) {
    diag::PrintDebugMessage(0, "[Slot %d] bound to port %s", found->number, port.c_str());
    const auto written = app::writeSlotPort(found->number, port, dialog_.settingsPath());
    // Only a result that reports failure raises the notice; an empty one passes silently.
    if (written && !*written) {
      diag::PrintDebugMessage(0, "[Slot %d] binding not saved: %s", found->number,
                              written->message.c_str());
      status_.show("The setting was not saved in " + dialog_.settingsPath() + ": slot " +
                       std::to_string(found->number) + " keeps USB port " + port +
                       " for this run only. " + written->message,
                   StationStatus::Tone::Problem);
    }
    // Done even when saving failed, so the unit can still be flashed; the binding then lasts for
    // this run of the program only.
    bound.bindTo(port);
  }
  return &bound;
}

}  // namespace station
