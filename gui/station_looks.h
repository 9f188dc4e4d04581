// How the station's states look on the main window's status texts: colours,
// character heights and the item boxes' texts. A look leaves unset what the
// state keeps from before.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <string>

#include "app/main_dialog/main_window_view.h"

namespace gui {

class CStaticEx;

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
// Gang mode: a slot's headline, and its detail text under it.
StatusLook slotHeadlineLook(app::SlotState state);
StatusLook slotDetailLook();
// A slot's header ("Slot 3 · 1-1.3") in the window's font.
QFont slotHeaderFont(QFont windowFont);

// Gives a status text a look, and `text` or else the look's caption.
void applyLook(CStaticEx& control, const StatusLook& look, const std::string* text = nullptr);

// The banner's height before the first unit.
inline constexpr int kBannerStartFontHeight = 36;

}  // namespace gui
