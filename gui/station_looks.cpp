/*
 * Carries a look over to a Qt status text one field at a time, so whatever the look leaves unset
 * stays as the control had it.
 */
#include "gui/station_looks.h"

#include "gui/status_text_control.h"

namespace gui {

QColor toQColor(app::Rgb colour) {
  return {colour.red, colour.green, colour.blue};
}

// The operator finds a slot by its number at a glance.
QFont slotHeaderFont(QFont windowFont) {
  windowFont.setBold(true);
  return windowFont;
}

void applyLook(CStaticEx& control, const app::StatusLook& look, const std::string* text) {
  if (look.background) control.setBackgroundColour(toQColor(*look.background));
  if (look.text) control.setTextColour(toQColor(*look.text));
  if (look.fontHeight) control.setFontHeight(*look.fontHeight);
  // A text passed in wins even when it is empty; only a null pointer falls back to the caption.
  if (text != nullptr) {
    control.setText(QString::fromStdString(*text));
  } else if (look.caption) {
    control.setText(QString::fromStdString(*look.caption));
  }
}

}  // namespace gui
