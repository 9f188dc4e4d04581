#include "gui/program_icon.h"

namespace gui {

QIcon programIcon() { return QIcon(":/tavrel/tavrel.png"); }

}  // namespace gui
