// The station's looks (app/dialog_templates/station_looks.h) on the Qt
// window's status texts.
#pragma once

#include <QColor>
#include <QFont>
#include <string>

#include "app/dialog_templates/station_looks.h"

namespace gui {

class CStaticEx;

QColor toQColor(app::Rgb colour);

// A slot's header ("Slot 3 · 1-1.3") in the window's font.
QFont slotHeaderFont(QFont windowFont);

// Gives a status text a look, and `text` or else the look's caption.
void applyLook(CStaticEx& control, const app::StatusLook& look, const std::string* text = nullptr);

}  // namespace gui
