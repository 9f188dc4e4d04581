// SlotPanel: one gang mode slot in the main window: its number and port, the
// coloured headline, the progress while it runs, the detail text and the
// unit's barcode, all as the session's SlotDisplay has them.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include "app/main_dialog/main_window_view.h"
#include "gui/dialog_units.h"
#include "gui/status_text_control.h"

namespace gui {

class SlotPanel final : public QFrame {
 public:
  SlotPanel(QWidget& parent, const DialogUnits& units);

  // On the window thread.
  void display(const app::SlotDisplay& slot);

  QLabel& header() const { return *header_; }
  CStaticEx& headline() const { return *headline_; }
  QProgressBar& progressBar() const { return *progress_; }
  CStaticEx& detail() const { return *detail_; }
  QLabel& barcode() const { return *barcode_; }

 private:
  QLabel* header_;
  CStaticEx* headline_;
  QProgressBar* progress_;
  CStaticEx* detail_;
  QLabel* barcode_;
};

}  // namespace gui
