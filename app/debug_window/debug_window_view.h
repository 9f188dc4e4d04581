// What the debug window's logic asks of its window: the list's row count and
// scrolling, window timers, being shown, the rectangle on screen, the
// save-file chooser and a message box. The Qt window implements it; tests
// record it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog/main_window_view.h"
#include "app/settings.h"

namespace app {

struct SaveFileRequest {
  std::string proposedName;
  std::string defaultSuffix;  // added when the chosen name has none
  std::string filter;         // "Text (*.x)|*.x|All (*.*)|*.*||"
};

class DebugWindowView {
 public:
  virtual ~DebugWindowView() = default;

  // The list asks for its cells itself; it is only told how many rows there are.
  virtual void setRowCount(int32_t rows) = 0;
  virtual void ensureRowVisible(int32_t row) = 0;

  // Window timer `id`: started, or restarted so that it fires `periodMs` from
  // now; or stopped.
  virtual void setWindowTimer(int id, int periodMs) = 0;
  virtual void killWindowTimer(int id) = 0;

  virtual bool windowShown() const = 0;
  virtual void showWindow(bool shown) = 0;

  // The window's rectangle in screen pixels, and the usable area of each
  // screen, the primary screen first.
  virtual WindowRect windowRect() const = 0;
  virtual void moveWindow(const WindowRect& rect) = 0;
  virtual std::vector<WindowRect> screenAreas() const = 0;

  // The main window's frame on screen; nullopt while it is not shown.
  virtual std::optional<WindowRect> ownerWindowRect() const = 0;
  // The title of the outermost window this one belongs to (the main window).
  virtual std::string outermostWindowTitle() const = 0;
  // The chosen file's full path; nullopt when cancelled.
  virtual std::optional<std::string> chooseFileToSave(const SaveFileRequest& request) = 0;
  virtual void showMessage(const MessageBoxRequest& request) = 0;
};

}  // namespace app
