#include "app/dialog_templates/station_looks.h"

namespace app {
namespace {

constexpr Rgb kLightGrey{217, 217, 217};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kGreen{0, 192, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{128, 128, 128};

// A slot's panel is a fraction of the banner; so are its characters.
constexpr int kSlotHeadlineFontHeight = 26;
constexpr int kSlotDetailFontHeight = 11;

}  // namespace

StatusLook bannerLook(BannerState state) {
  switch (state) {
    case BannerState::Ready:
      return {kYellow, kBlack, kBannerStartFontHeight, {}};
    // The text keeps the colour of the verdict before.
    case BannerState::Running:
      return {kLightGrey, {}, 24, {}};
    case BannerState::Passed:
      return {kGreen, kWhite, 80, {}};
    case BannerState::Failed:
      return {kRed, kWhite, 80, {}};
  }
  return {};
}

StatusLook testItemLook(ItemState state) {
  switch (state) {
    case ItemState::Idle:
      return {kBlack, {}, {}, std::string()};
    case ItemState::Running:
      return {kYellow, kBlue, {}, {}};
    case ItemState::Passed:
      return {kGreen, kWhite, {}, "PASS"};
    case ItemState::Failed:
      return {kRed, kWhite, {}, "FAIL"};
    case ItemState::NoDevice:
      return {{}, {}, {}, "No Device"};
  }
  return {};
}

StatusLook usbIndicatorLook(UsbIndicator state) {
  const auto indicator = [](const Rgb& background) {
    return StatusLook{background, {}, 14, "USB Device"};
  };
  switch (state) {
    case UsbIndicator::Hidden:
      return {};
    case UsbIndicator::Waiting:
      return indicator(kYellow);
    case UsbIndicator::Present:
      return indicator(kGreen);
    case UsbIndicator::Absent:
      return indicator(kRed);
  }
  return {};
}

StatusLook statusLineLook(StatusTone tone) {
  switch (tone) {
    case StatusTone::Plain:
      return {kLightGrey, kBlack, 11, {}};
    case StatusTone::Busy:
      return {kYellow, kBlack, 11, {}};
    case StatusTone::Problem:
      return {kRed, kWhite, 11, {}};
  }
  return {};
}

StatusLook promptLook() {
  return {kYellow, kBlack, 20, {}};
}

// The verdicts and waiting look as the banner's do; a slot without a keyboard
// is blank.
StatusLook slotHeadlineLook(SlotState state) {
  StatusLook look;
  switch (state) {
    case SlotState::Empty:
      look = {kWhite, kGrey, {}, {}};
      break;
    case SlotState::Waiting:
      look = bannerLook(BannerState::Ready);
      break;
    case SlotState::Running:
      look = bannerLook(BannerState::Running);
      look.text = kBlack;  // a slot has no verdict before to keep
      break;
    case SlotState::Passed:
      look = bannerLook(BannerState::Passed);
      break;
    case SlotState::Failed:
      look = bannerLook(BannerState::Failed);
      break;
  }
  look.fontHeight = kSlotHeadlineFontHeight;
  return look;
}

// On the panel's own background: the headline carries the colour.
StatusLook slotDetailLook() {
  return {{}, kBlack, kSlotDetailFontHeight, {}};
}

}  // namespace app
