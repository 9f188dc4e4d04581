// A modeless dialog from the resource script, its messages handed to the
// object that made it.
#pragma once

#include <windows.h>

namespace winui {

class DialogWindow {
 public:
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HWND handle() const { return window_; }
  HWND item(int id) const { return GetDlgItem(window_, id); }

 protected:
  DialogWindow() = default;
  virtual ~DialogWindow();
  // Creates dialog `id` (hidden unless its template says otherwise) owned by,
  // or a child of, `parent`.
  void create(int id, HWND parent);
  // A message of the dialog; true when handled. Work sent from another
  // thread is run before this is asked.
  virtual INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
};

// A rectangle in dialog units as pixels of `dialog`'s font.
RECT dialogUnitsToPixels(HWND dialog, int x, int y, int width, int height);

}  // namespace winui
