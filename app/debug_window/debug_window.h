// The debug window's logic (dialog 133): where it opens and what it stores
// when it goes, the refresh of its trace list, and the list's two commands:
// a double click saves the trace, a right-button double click clears it.
// The Qt window shows what this class decides; tests drive it with a fake view.
#pragma once

#include <cstdint>
#include <string>

#include "app/debug_window/debug_window_view.h"
#include "app/debug_window/trace_refresh.h"
#include "diag/trace_ring.h"
#include "platform/profile/profile.h"

namespace app {

inline constexpr const char* kTraceSaveName = "Debug Message.xls";
inline constexpr const char* kTraceSaveSuffix = "txt";
inline constexpr const char* kTraceSaveFilter = "Excel Files (*.xls)|*.txt|All Files (*.*)|*.*||";

class DebugWindow {
 public:
  // The rectangle is kept in the settings file at `settingsPath`; `post`
  // carries refreshes to the window thread.
  DebugWindow(diag::TraceRing& ring, DebugWindowView& view, std::string settingsPath,
              PostToWindowThread post);

  // Moves the window to `stored` (the settings file's rectangle, or the
  // defaults), brought wholly onto a screen.
  void OnInitDialog(const WindowRect& stored);
  // Writers stop posting, and the window's rectangle is stored when it differs
  // from the one it opened with and the settings file exists (a settings file
  // is never made just for a window position).
  platform::ProfileWriteResult OnDestroy();

  // Showing, moving or resizing brings the list up to date. Shown for the
  // first time without a stored place, it opens beside the main window where
  // the screen has room.
  void OnShowWindow(bool shown);
  void OnMove();
  void OnSize();

  void OnTimer(int id);
  // F8: shown if hidden, hidden if shown.
  void toggleShown();

  // Double click: save the trace as tab-separated text.
  void OnLButtonDblClk();
  // Right-button double click: clear the trace.
  void OnRButtonDblClk();
  // F1: the debug window has no help.
  bool OnHelpInfo() const { return true; }

  TraceRefresh& refresh() { return refresh_; }

 private:
  diag::TraceRing& ring_;
  DebugWindowView& view_;
  std::string settingsPath_;
  WindowRect openedWith_;
  bool atDefaultPlace_ = false;  // no place stored: the first showing puts it beside the main window
  bool destroyed_ = false;
  TraceRefresh refresh_;
};

}  // namespace app
