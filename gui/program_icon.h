// Icon 128: the program's icon, from the resources.
#pragma once

#include <QIcon>

namespace gui {

QIcon programIcon();

}  // namespace gui
