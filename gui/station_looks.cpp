#include "gui/station_looks.h"

namespace gui {
namespace {

const QColor kLightGrey(217, 217, 217);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 192, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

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

}  // namespace gui
