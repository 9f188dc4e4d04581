/*
 * Measures a font once and scales template coordinates to pixels with the result.
 */
#include "gui/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace gui {

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average over the letters, rounded, as dialog base units are measured.
  const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Integer rounding of letters / 52: a width of 338 pixels gives (13 + 1) / 2 = 7 for an average
  // of 6.5.
  averageCharWidth_ = (letters / 26 + 1) / 2;
  charHeight_ = metrics.height();
}

QRect DialogUnits::toPixels(const DialogRect& rect) const {
  return {toPixelsX(rect.x), toPixelsY(rect.y), toPixelsX(rect.width), toPixelsY(rect.height)};
}

QFont dialogFont() {
  QFont font;
  font.setFamilies(QStringList() << "MS Shell Dlg" << "Liberation Sans" << "DejaVu Sans" << "sans-serif");
  font.setPointSize(8);
  return font;
}

}  // namespace gui
