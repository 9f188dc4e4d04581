// Icon 128: the program's icon, from the resources, in every size drawn
// (scripts/make-icon.py), so that each window and the desktop's task bar get
// a picture drawn for their size rather than one scaled.
#pragma once

#include <QIcon>

namespace gui {

QIcon programIcon();

}  // namespace gui
