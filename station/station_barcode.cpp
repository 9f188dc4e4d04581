// Starting a run by barcode: the scan, the shop-floor service's checks off
// the window thread, and the one run a cleared barcode allows.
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
  if (!enabled) clearedBarcode_.reset();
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
  if (runActive_) {
    scan_->checkAnswered();
    refuseBarcode("Barcode " + barcode +
                  " not taken: a unit is being flashed. Scan the next unit when it ends.");
    return;
  }
  // Rows that wait for the service go before this unit's checks.
  if (sender_) sender_->kick();
  clearedBarcode_.reset();
  status_.show("Checking " + barcode + " with the shop-floor service...",
               StationStatus::Tone::Busy);
  // The scan begins the next unit: the last one's verdict gives way.
  verdictShown_ = false;
  view_.showBanner(app::BannerState::Ready, "Waiting for the shop-floor service");
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnChangeBarcode(): [ check %s ]", barcode.c_str());
  if (checkThread_.joinable()) checkThread_.join();
  // The service may take seconds: the window keeps working meanwhile.
  checkThread_ = std::thread([this, barcode] {
    sfcs_.setBarcode(barcode);
    const bool cleared = sfcs_.Get_ModelNo_LineCode() && sfcs_.CheckStationPass();
    const std::string refusal = cleared ? std::string() : sfcs_.refusal();
    post([this, barcode, cleared, refusal] { finishBarcodeCheck(barcode, cleared, refusal); });
  });
}

void Station::finishBarcodeCheck(const std::string& barcode, bool cleared,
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
  clearedBarcode_ = barcode;
  view_.showClearedBarcode("Cleared: " + barcode);
  showScan();
  status_.clear();
  if (gang_) {
    gang_->barcodeCleared(barcode);
    return;
  }
  if (autoStart()) {
    // Hands-free: the run starts when its keyboard is there too.
    clearedBeforeArrival_ = !arrivals_.holdsArrival();
    if (clearedBeforeArrival_) {
      status_.show("Barcode " + barcode + " cleared: plug in its keyboard.",
                   StationStatus::Tone::Busy);
    }
    post([this] { startIfArrivedAndCleared(); });
    return;
  }
  post([this] { UmCall_Thread_Test(); });
}

// No modal box: the next scan must go into the field, not into a box that
// the scanner's Enter would close unread.
void Station::refuseBarcode(const std::string& notice) {
  diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnChangeBarcode(): [ barcode refused: %s ]",
                          notice.c_str());
  status_.show(notice, StationStatus::Tone::Problem);
  // A scan refused while a unit runs leaves that unit's banner alone.
  if (!runActive_ && !verdictShown_) view_.showBanner(app::BannerState::Ready, "Refused: scan again");
  showScan();
}

}  // namespace station
