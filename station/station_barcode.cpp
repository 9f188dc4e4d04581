// Starting a run by barcode: the shop-floor client checks the unit first.
#include <string>

#include "app/dialog/dialog_ids.h"
#include "diag/trace.h"
#include "station/sfcs/barcode_check.h"
#include "station/station.h"

namespace station {
namespace {

namespace control = app::control;

// The field holds at most this many characters.
constexpr std::size_t kBarcodeFieldLimit = 259;

// Characters, not bytes: a UTF-8 continuation byte does not count.
std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

void Station::loadShopFloorSettings(const std::string& settingsPath) { sfcs_.load(settingsPath); }

void Station::setShopFloorControl(bool enabled) { sfcs_.setEnableSFC(enabled); }

void Station::OnBarcodeChanged(const std::string& text) {
  const std::string barcode = text.substr(0, kBarcodeFieldLimit);
  if (static_cast<int64_t>(characterCount(barcode)) != dialog_.barcodeLength()) return;
  view_.enableControl(control::kBarcode, false);
  // A "," or ";" would shift the service's columns: refuse before any call,
  // and leave the field ready for the next scan.
  if (const auto refusal = barcodeRefusal(barcode)) {
    diag::PrintDebugMessage(0, "qib++: CTavrelDlg::OnChangeBarcode(): [ barcode refused ]");
    view_.setControlText(control::kBarcode, "");
    view_.enableControl(control::kBarcode, true);
    view_.focusControl(control::kBarcode);
    view_.showMessage({"Barcode", *refusal, app::MessageIcon::Warning, app::MessageButtons::Ok});
    return;
  }
  sfcs_.setBarcode(barcode);
  if (!sfcs_.Get_ModelNo_LineCode()) return;
  if (!sfcs_.CheckStationPass()) return;
  view_.postMessage(app::message::UM_CALL_THREAD_TEST);
}

}  // namespace station
