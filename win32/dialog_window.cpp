/*
 * Ties a dialog's window to a C++ object: creation passes the object's address, WM_INITDIALOG
 * stores it in the window, and later messages find it there. Messages that come before it is
 * stored get FALSE.
 */
#include "win32/dialog_window.h"

#include "win32/window_thread.h"

namespace winui {

DialogWindow::~DialogWindow() {
  if (window_ != nullptr) {
    // The derived object is already gone here, so messages sent during destruction must no longer
    // reach onMessage.
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    DestroyWindow(window_);
  }
}

void DialogWindow::create(int id, HWND parent) {
  CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), parent, procedure,
                     reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK DialogWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogWindow*>(lParam);
    self->window_ = window;
    SetWindowLongPtrW(window, DWLP_USER, lParam);
  }
  if (runWindowThreadWork(message, lParam)) return TRUE;
  auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  return self != nullptr ? self->onMessage(message, wParam, lParam) : FALSE;
}

RECT dialogUnitsToPixels(HWND dialog, int x, int y, int width, int height) {
  RECT rect{x, y, x + width, y + height};
  MapDialogRect(dialog, &rect);
  return rect;
}

}  // namespace winui
