// How the station's states look on the main window's status texts: colours,
// character heights and the item boxes' texts, for every front end. A look
// leaves unset what the state keeps from before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/main_dialog/main_window_view.h"

namespace app {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct StatusLook {
  std::optional<Rgb> background;
  std::optional<Rgb> text;
  std::optional<int> fontHeight;  // character height in pixels
  std::optional<std::string> caption;  // the text, where the look sets one
};

StatusLook bannerLook(BannerState state);
StatusLook testItemLook(ItemState state);
StatusLook usbIndicatorLook(UsbIndicator state);
StatusLook statusLineLook(StatusTone tone);
StatusLook promptLook();
// Gang mode: a slot's headline, and its detail text under it.
StatusLook slotHeadlineLook(SlotState state);
StatusLook slotDetailLook();

// The banner's height before the first unit.
inline constexpr int kBannerStartFontHeight = 36;

// The smallest character height a status text shrinks to so that its text fits.
inline constexpr int kSmallestFontPixels = 8;

}  // namespace app
