// DebugDlg: the debug window (dialog 133), built hidden at start-up and
// toggled with F8. It shows the process trace.
#pragma once

#include <QDialog>

#include "diag/trace_ring.h"

namespace gui {

class DebugDlg final : public QDialog {
 public:
  DebugDlg(diag::TraceRing& ring, QWidget* parent);
  diag::TraceRing& ring() const { return ring_; }

 private:
  diag::TraceRing& ring_;
};

}  // namespace gui
