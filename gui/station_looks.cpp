#include "gui/station_looks.h"

#include "gui/status_text_control.h"

namespace gui {
namespace {

const QColor kLightGrey(217, 217, 217);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 192, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);

// A slot's panel is a fraction of the banner; so are its characters.
constexpr int kSlotHeadlineFontHeight = 26;
constexpr int kSlotDetailFontHeight = 11;

}  // namespace

StatusLook bannerLook(app::BannerState state) {
  switch (state) {
    case app::BannerState::Ready:
      return {kYellow, kBlack, kBannerStartFontHeight, {}};
    // The text keeps the colour of the verdict before.
    case app::BannerState::Running:
      return {kLightGrey, {}, 24, {}};
    case app::BannerState::Passed:
      return {kGreen, kWhite, 80, {}};
    case app::BannerState::Failed:
      return {kRed, kWhite, 80, {}};
  }
  return {};
}

StatusLook testItemLook(app::ItemState state) {
  switch (state) {
    case app::ItemState::Idle:
      return {kBlack, {}, {}, QString()};
    case app::ItemState::Running:
      return {kYellow, kBlue, {}, {}};
    case app::ItemState::Passed:
      return {kGreen, kWhite, {}, QString("PASS")};
    case app::ItemState::Failed:
      return {kRed, kWhite, {}, QString("FAIL")};
    case app::ItemState::NoDevice:
      return {{}, {}, {}, QString("No Device")};
  }
  return {};
}

StatusLook usbIndicatorLook(app::UsbIndicator state) {
  const auto indicator = [](const QColor& background) {
    return StatusLook{background, {}, 14, QString("USB Device")};
  };
  switch (state) {
    case app::UsbIndicator::Hidden:
      return {};
    case app::UsbIndicator::Waiting:
      return indicator(kYellow);
    case app::UsbIndicator::Present:
      return indicator(kGreen);
    case app::UsbIndicator::Absent:
      return indicator(kRed);
  }
  return {};
}

StatusLook statusLineLook(app::StatusTone tone) {
  switch (tone) {
    case app::StatusTone::Plain:
      return {kLightGrey, kBlack, 11, {}};
    case app::StatusTone::Busy:
      return {kYellow, kBlack, 11, {}};
    case app::StatusTone::Problem:
      return {kRed, kWhite, 11, {}};
  }
  return {};
}

StatusLook promptLook() {
  return {kYellow, kBlack, 20, {}};
}

// The verdicts and waiting look as the banner's do; a slot without a keyboard
// is blank.
StatusLook slotHeadlineLook(app::SlotState state) {
  StatusLook look;
  switch (state) {
    case app::SlotState::Empty:
      look = {kWhite, kGrey, {}, {}};
      break;
    case app::SlotState::Waiting:
      look = bannerLook(app::BannerState::Ready);
      break;
    case app::SlotState::Running:
      look = bannerLook(app::BannerState::Running);
      look.text = kBlack;  // a slot has no verdict before to keep
      break;
    case app::SlotState::Passed:
      look = bannerLook(app::BannerState::Passed);
      break;
    case app::SlotState::Failed:
      look = bannerLook(app::BannerState::Failed);
      break;
  }
  look.fontHeight = kSlotHeadlineFontHeight;
  return look;
}

// On the panel's own background: the headline carries the colour.
StatusLook slotDetailLook() {
  return {{}, kBlack, kSlotDetailFontHeight, {}};
}

// The operator finds a slot by its number at a glance.
QFont slotHeaderFont(QFont windowFont) {
  windowFont.setBold(true);
  return windowFont;
}

void applyLook(CStaticEx& control, const StatusLook& look, const std::string* text) {
  if (look.background) control.setBackgroundColour(*look.background);
  if (look.text) control.setTextColour(*look.text);
  if (look.fontHeight) control.setFontHeight(*look.fontHeight);
  if (text != nullptr) {
    control.setText(QString::fromStdString(*text));
  } else if (look.caption) {
    control.setText(*look.caption);
  }
}

}  // namespace gui
