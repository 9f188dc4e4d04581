// Dialog units of the window templates: x = du * average character width / 4,
// y = du * character height / 8, measured on the dialog's font, so windows
// keep their proportions on any screen.
#pragma once

#include <QFont>
#include <QRect>

#include "app/dialog_templates/dialog_rect.h"

namespace gui {

using DialogRect = app::DialogRect;

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int toPixelsX(int units) const { return units * averageCharWidth_ / 4; }
  int toPixelsY(int units) const { return units * charHeight_ / 8; }
  QRect toPixels(const DialogRect& rect) const;
  QSize toPixels(int widthUnits, int heightUnits) const {
    return {toPixelsX(widthUnits), toPixelsY(heightUnits)};
  }

 private:
  int averageCharWidth_ = 0;
  int charHeight_ = 0;
};

// The templates' font, "MS Shell Dlg" 8 points, or the closest sans face.
QFont dialogFont();

}  // namespace gui
