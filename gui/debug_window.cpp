#include "gui/debug_window.h"

namespace gui {

DebugDlg::DebugDlg(diag::TraceRing& ring, QWidget* parent) : QDialog(parent), ring_(ring) {
  setObjectName("dialog133");
  setWindowTitle("Debug Window");
}

}  // namespace gui
