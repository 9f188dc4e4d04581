// The update page (dialog 129) in the main window: the progress bar, the
// status field and the poll timer. What it shows is decided by
// app::UpdatePage.
#pragma once

#include <functional>

#include "app/update_page/update_page_view.h"
#include "win32/dialog_window.h"

namespace winui {

class UpdatePage final : public DialogWindow, public app::UpdatePageView {
 public:
  explicit UpdatePage(HWND mainWindow);
  void setTimerHandler(std::function<void()> handler) { timerHandler_ = std::move(handler); }
  // Places the page in the main window, in pixels.
  void place(const RECT& rect);

  // app::UpdatePageView
  void setProgress(int percent) override;
  void setStatusText(const std::string& text) override;
  void showPage(bool shown) override;
  void arm(int periodMs) override;
  void kill() override;

 private:
  INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  std::function<void()> timerHandler_;
};

}  // namespace winui
