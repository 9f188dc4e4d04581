// xListCtrl: the debug window's trace list (control 1010), a virtual report
// list in white on teal over the trace ring. A double click saves the trace,
// a right-button double click clears it; the window decides what that does.
#pragma once

#include <QTableView>
#include <functional>

#include "diag/trace_ring.h"
#include "app/dialog_templates/trace_list_looks.h"
#include "gui/trace_list_model.h"

namespace gui {

inline constexpr int kTraceListControl = 1010;
inline constexpr int kTraceToolTipDelayMs = 1000;
using app::kTraceColumnWidths;
using app::kTraceDataMinimumWidth;

// "Courier New" 10 points, or the closest monospace face.
QFont traceListFont();
QString traceListToolTip();

class xListCtrl final : public QTableView {
 public:
  xListCtrl(const diag::TraceRing& ring, QWidget* parent);

  TraceListModel& traceModel() { return model_; }
  void setRowCount(int rows) { model_.setRowCount(rows); }
  void ensureRowVisible(int row);

  void onDoubleClick(std::function<void()> handler) { onDoubleClick_ = std::move(handler); }
  void onRightDoubleClick(std::function<void()> handler) {
    onRightDoubleClick_ = std::move(handler);
  }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The tool tip, and the Data column fitted whenever the visible width
  // changes (a window resize, the vertical scroll bar coming or going).
  bool viewportEvent(QEvent* event) override;

 private:
  void fitDataColumn();

  TraceListModel model_;
  std::function<void()> onDoubleClick_;
  std::function<void()> onRightDoubleClick_;
};

}  // namespace gui
