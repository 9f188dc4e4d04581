// Starting a run by barcode: the scan, the shop-floor service's checks off
// the window thread, and the one unit a cleared barcode belongs to.
#include <string>

#include "diag/trace.h"
#include "station/station.h"

namespace station {

void Station::loadShopFloorSettings(const app::Settings& settings,
                                    const std::string& settingsPath) {
  sfcs_.load(settings.shopFloorControl, settingsPath);
}

void Station::setShopFloorControl(bool enabled) {
  sfcs_.setEnableSFC(enabled);
  if (enabled) return;
  waitingUnits_.clear();
  for (const auto& slot : slots_) slot->dropUnit();
}

void Station::OnBarcodeTyped(const std::string& characters) {
  if (!scan_) return;
  const BarcodeScan::Step step = scan_->type(characters);
  showScan();
  if (step.outcome == BarcodeScan::Outcome::Complete) startBarcodeCheck(step.barcode);
}

void Station::OnBarcodeEnter() {
  if (!scan_) return;
  const BarcodeScan::Step step = scan_->enter();
  if (step.outcome == BarcodeScan::Outcome::Refused) refuseBarcode(step.notice);
}

void Station::showScan() {
  view_.showScan(scan_->text());
}

void Station::startBarcodeCheck(const std::string& barcode) {
  if (everySlotRunning()) {
    scan_->checkAnswered();
    refuseBarcode("Barcode " + barcode +
                  " not taken: a unit is being flashed. Scan the next unit when it ends.");
    return;
  }
  // Rows that wait for the service go before this unit's checks.
  if (sender_) sender_->kick();
  status_.show("Checking " + barcode + " with the shop-floor service...",
               StationStatus::Tone::Busy);
  // The scan begins the next unit: the last one's verdict gives way.
  verdictShown_ = false;
  view_.showBanner(app::BannerState::Ready, "Waiting for the shop-floor service");
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnChangeBarcode(): [ check %s ]", barcode.c_str());
  if (checkThread_.joinable()) checkThread_.join();
  // The service may take seconds: the window keeps working meanwhile.
  checkThread_ = std::thread([this, barcode] {
    std::string refusal;
    const std::optional<ClearedUnit> cleared = sfcs_.clearUnit(barcode, refusal);
    post([this, barcode, cleared, refusal] { finishBarcodeCheck(barcode, cleared, refusal); });
  });
}

void Station::finishBarcodeCheck(const std::string& barcode,
                                 const std::optional<ClearedUnit>& cleared,
                                 const std::string& refusal) {
  if (!scan_->checkAnswered()) {
    refuseBarcode("Barcode " + barcode + "... refused: the scan was longer than " +
                  std::to_string(scan_->length()) +
                  " characters ([SETTING] BardcodeLength). Scan the unit again.");
    return;
  }
  if (!cleared) {
    refuseBarcode("Barcode " + barcode + " refused: " + refusal);
    return;
  }
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnChangeBarcode(): [ %s cleared ]",
                          barcode.c_str());
  view_.showClearedBarcode("Cleared: " + barcode);
  showScan();
  status_.clear();
  unitCleared(*cleared);
}

// No modal box: the next scan must go into the field, not into a box that
// the scanner's Enter would close unread.
void Station::refuseBarcode(const std::string& notice) {
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnChangeBarcode(): [ barcode refused: %s ]",
                          notice.c_str());
  status_.show(notice, StationStatus::Tone::Problem);
  // A scan refused while a unit runs leaves that unit's banner alone.
  if (!runActive() && !verdictShown_) view_.showBanner(app::BannerState::Ready, "Refused: scan again");
  showScan();
}

}  // namespace station
