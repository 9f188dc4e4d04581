// DebugDlg: the debug window (dialog 133, "Debug Window"), built hidden at
// start-up and toggled with F8. Its only control is the trace list, which
// fills it. It shows what the debug window's logic (the session's) decides
// and passes its own events to it.
#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <map>

#include "app/debug_window/debug_window.h"
#include "diag/trace_ring.h"
#include "gui/trace_list_ctrl.h"

namespace gui {

class DebugDlg final : public QDialog, public app::DebugWindowView {
 public:
  DebugDlg(diag::TraceRing& ring, QWidget* parent);

  // The logic its events go to; nullptr before it exists and after it goes.
  void attach(app::DebugWindow* logic) { logic_ = logic; }

  diag::TraceRing& ring() const { return ring_; }
  xListCtrl& list() { return *list_; }

  // DebugWindowView
  void setRowCount(int32_t rows) override;
  void ensureRowVisible(int32_t row) override;
  void setWindowTimer(int id, int periodMs) override;
  void killWindowTimer(int id) override;
  bool windowShown() const override;
  void showWindow(bool shown) override;
  app::WindowRect windowRect() const override;
  void moveWindow(const app::WindowRect& rect) override;
  std::vector<app::WindowRect> screenAreas() const override;
  std::optional<app::WindowRect> ownerWindowRect() const override;
  std::string outermostWindowTitle() const override;
  std::optional<std::string> chooseFileToSave(const app::SaveFileRequest& request) override;
  void showMessage(const app::MessageBoxRequest& request) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  diag::TraceRing& ring_;
  xListCtrl* list_;
  std::map<int, QBasicTimer> timers_;
  app::DebugWindow* logic_ = nullptr;
};

}  // namespace gui
