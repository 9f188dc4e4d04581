/*
 * Shows the progress and status of an update and runs its poll timer. arm starts a wait, WM_TIMER
 * ends it and calls the handler, and polling goes on only if arm is called again.
 */
#include "win32/update_page.h"

#include <commctrl.h>

#include <algorithm>

#include "app/dialog_templates/control_ids.h"
#include "platform/windows/windows_text.h"
#include "win32/window_thread.h"

namespace winui {
namespace {

constexpr UINT_PTR kPollTimer = 1;

}  // namespace

UpdatePage::UpdatePage(HWND mainWindow) {
  create(IDD_UPDATE_PAGE, mainWindow);
  // The same range that setProgress clamps to, so 130 is shown as 100 and -5 as 0.
  SendMessageW(item(app::control::kPageProgress), PBM_SETRANGE32, 0, 100);
}

void UpdatePage::place(const RECT& rect) {
  SetWindowPos(handle(), HWND_TOP, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, SWP_NOACTIVATE);
}

void UpdatePage::setProgress(int percent) {
  runOnWindowThread(handle(), [this, percent] {
    SendMessageW(item(app::control::kPageProgress), PBM_SETPOS, std::clamp(percent, 0, 100), 0);
    // Paints the bar at once, so progress shows even while the thread is busy.
    UpdateWindow(item(app::control::kPageProgress));
  });
}

void UpdatePage::setStatusText(const std::string& text) {
  runOnWindowThread(handle(), [this, &text] {
    SetWindowTextW(item(app::control::kPageStatus), platform::utf8ToWide(text).c_str());
  });
}

void UpdatePage::showPage(bool shown) {
  runOnWindowThread(handle(), [this, shown] { ShowWindow(handle(), shown ? SW_SHOWNA : SW_HIDE); });
}

void UpdatePage::arm(int periodMs) {
  runOnWindowThread(handle(), [this, periodMs] {
    SetTimer(handle(), kPollTimer, static_cast<UINT>(std::max(periodMs, USER_TIMER_MINIMUM)),
             nullptr);
  });
}

void UpdatePage::kill() {
  runOnWindowThread(handle(), [this] { KillTimer(handle(), kPollTimer); });
}

INT_PTR UpdatePage::onMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_TIMER || wParam != kPollTimer) return FALSE;
  // One shot, as the page arms it again for each poll.
  KillTimer(handle(), kPollTimer);
  // Must follow KillTimer: the handler may arm the next poll, and stopping the timer afterwards
  // would cancel it.
  if (timerHandler_) timerHandler_();
  return TRUE;
}

}  // namespace winui
