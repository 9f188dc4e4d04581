// The trace window (dialog 133): a list view in virtual mode over the trace
// ring, which asks only for the cells of the rows it shows. What it does is
// decided by app::DebugWindow.
#pragma once

#include "app/debug_window/debug_window.h"
#include "app/debug_window/debug_window_view.h"
#include "app/dialog_templates/resource_ids.h"
#include "diag/trace_ring.h"
#include "win32/dialog_window.h"

namespace winui {

class TraceWindow final : public DialogWindow, public app::DebugWindowView {
 public:
  TraceWindow(diag::TraceRing& ring, HWND owner);
  void attach(app::DebugWindow* logic) { logic_ = logic; }

  // app::DebugWindowView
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

 private:
  INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool onNotify(const NMHDR& notice, LPARAM lParam);
  HWND list() const { return item(IDC_TRACE_LIST); }

  diag::TraceRing& ring_;
  HWND owner_;
  app::DebugWindow* logic_ = nullptr;
  std::wstring cell_;  // the text the list was last given, alive until it asks again
};

}  // namespace winui
