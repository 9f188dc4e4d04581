/*
 * Decides where the debug window opens, whether its place is stored and when its list is
 * refreshed. OnInitDialog() keeps the opening rectangle in openedWith_, the first showing may
 * replace it with a place beside the owner, and OnDestroy() compares it with the final one. List
 * updates go through refresh_.
 */
#include "app/debug_window/debug_window.h"

#include "app/debug_window/window_placement.h"
#include "diag/trace_save.h"

namespace app {

DebugWindow::DebugWindow(diag::TraceRing& ring, DebugWindowView& view, std::string settingsPath,
                         PostToWindowThread post)
    : ring_(ring),
      view_(view),
      settingsPath_(std::move(settingsPath)),
      refresh_(ring, view, std::move(post)) {}

void DebugWindow::OnInitDialog(const WindowRect& stored) {
  const std::vector<WindowRect> screens = view_.screenAreas();
  // A stored rectangle equal to the defaults counts as no stored place.
  atDefaultPlace_ = stored == WindowRect{};
  openedWith_ = placeOnScreen(stored, screens);
  view_.moveWindow(openedWith_);
}

platform::ProfileWriteResult DebugWindow::OnDestroy() {
  // Detaching comes before every return, so writers stop posting in each case; destroyed_ keeps a
  // second call from storing again.
  refresh_.detach();
  if (destroyed_) return {};
  destroyed_ = true;
  const WindowRect rect = view_.windowRect();
  if (rect == openedWith_ || !platform::PathFileExistsW(settingsPath_)) return {};
  return writeDebugWindowRect(rect, settingsPath_);
}

void DebugWindow::OnShowWindow(bool shown) {
  if (shown && atDefaultPlace_) {
    // Cleared before the search, so the placing is tried once, even when there is no owner or no
    // room.
    atDefaultPlace_ = false;
    const std::optional<WindowRect> owner = view_.ownerWindowRect();
    const std::optional<WindowRect> beside =
        owner ? besideOwner(view_.windowRect(), *owner, view_.screenAreas()) : std::nullopt;
    if (beside) {
      // A place the program chose is not stored as the operator's.
      openedWith_ = *beside;
      view_.moveWindow(*beside);
    }
  }
  // The shown state is set first, because a request made while hidden is dropped.
  refresh_.setShown(shown);
  refresh_.request();
}

void DebugWindow::OnMove() {
  refresh_.request();
}

void DebugWindow::OnSize() {
  refresh_.request();
}

void DebugWindow::toggleShown() {
  view_.showWindow(!view_.windowShown());
}

void DebugWindow::OnTimer(int id) {
  refresh_.OnTimer(id);
}

void DebugWindow::OnLButtonDblClk() {
  const std::string title = view_.outermostWindowTitle();
  const auto path = view_.chooseFileToSave({kTraceSaveName, kTraceSaveSuffix, kTraceSaveFilter});
  if (!path || path->empty()) return;
  if (const auto error = diag::saveTrace(ring_, *path, title)) {
    view_.showMessage({"Debug Window", "The trace was not saved: " + *error, MessageIcon::Error,
                       MessageButtons::Ok});
  }
}

void DebugWindow::OnRButtonDblClk() {
  ring_.clear();
  // Called directly, since a posted request might wait for the timer before the old rows go.
  refresh_.refresh();
}

}  // namespace app
