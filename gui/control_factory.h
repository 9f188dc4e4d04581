// Builds a template's controls as Qt widgets on a window.
#pragma once

#include <QWidget>
#include <map>

#include "gui/dialog_templates.h"

namespace gui {

// The numbered controls by their number; unnumbered ones are created too.
std::map<int, QWidget*> createControls(QWidget& window, const DialogTemplate& dialog, const DialogUnits& units);

}  // namespace gui
