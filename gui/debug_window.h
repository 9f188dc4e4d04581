// DebugDlg: the debug window (dialog 133, "Debug Window"), built hidden at
// start-up and toggled with F8. Its only control is the trace list, which
// fills it. It shows what the debug window's logic decides.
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
  // The rectangle is read from the settings file now and stored in it when
  // the window is destroyed.
  DebugDlg(diag::TraceRing& ring, QWidget* parent);
  ~DebugDlg() override;

  diag::TraceRing& ring() const { return ring_; }
  xListCtrl& list() { return *list_; }
  app::DebugWindow& logic() { return logic_; }

  // F8: shown if hidden, hidden if shown.
  void toggleShown();
  // The process ends without destroying its windows: the main window calls
  // this before it ends the process. Window thread only.
  void saveWindowRect();

  // DebugWindowView
  void setRowCount(int32_t rows) override;
  void ensureRowVisible(int32_t row) override;
  void setWindowTimer(int id, int periodMs) override;
  void killWindowTimer(int id) override;
  void postMessage(uint32_t message) override;
  app::WindowRect windowRect() const override;
  void moveWindow(const app::WindowRect& rect) override;
  std::vector<app::WindowRect> screenAreas() const override;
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
  app::DebugWindow logic_;
};

}  // namespace gui
