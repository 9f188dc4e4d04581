// How the station's states look on the main window's status texts: colours,
// character heights and the item boxes' texts. A look leaves unset what the
// state keeps from before.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "app/main_dialog/main_window_view.h"

namespace gui {

struct StatusLook {
  std::optional<QColor> background;
  std::optional<QColor> text;
  std::optional<int> fontHeight;
  std::optional<QString> caption;  // the text, where the look sets one
};

StatusLook bannerLook(app::BannerState state);
StatusLook testItemLook(app::ItemState state);
StatusLook usbIndicatorLook(app::UsbIndicator state);
StatusLook statusLineLook(app::StatusTone tone);
StatusLook promptLook();

// The banner's height before the first unit.
inline constexpr int kBannerStartFontHeight = 36;

}  // namespace gui
