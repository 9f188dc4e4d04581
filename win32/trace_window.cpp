/*
 * Shows the trace ring in a list that stores no texts: the list asks for each cell through
 * WM_NOTIFY, and onNotify reads it from the ring. Timer, move, size, show and double-click events
 * go to the attached logic, which works the window through the DebugWindowView overrides. The
 * logic may be absent, before attach or after it is detached, so each use of it is guarded.
 */
#include "win32/trace_window.h"

#include <commctrl.h>

#include <algorithm>

#include "app/dialog_templates/resource_ids.h"
#include "app/dialog_templates/trace_list_looks.h"
#include "platform/windows/windows_text.h"
#include "win32/common_dialogs.h"
#include "win32/window_thread.h"

namespace winui {
namespace {

app::WindowRect windowRectOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

// Called once per monitor; areas is the vector that screenAreas passed in. Returning TRUE keeps
// the enumeration going, even past a monitor whose data can't be read.
BOOL CALLBACK addScreenArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(monitor, &info)) {
    auto& list = *reinterpret_cast<std::vector<app::WindowRect>*>(areas);
    // The primary screen first.
    const auto where = (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? list.begin() : list.end();
    list.insert(where, windowRectOf(info.rcWork));
  }
  return TRUE;
}

}  // namespace

TraceWindow::TraceWindow(diag::TraceRing& ring, HWND owner) : ring_(ring), owner_(owner) {
  create(IDD_TRACE_WINDOW, owner);
  const HWND view = list();
  ListView_SetExtendedListViewStyle(view, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const auto colour = [](app::Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); };
  ListView_SetBkColor(view, colour(app::kTraceBackground));
  ListView_SetTextBkColor(view, colour(app::kTraceBackground));
  ListView_SetTextColor(view, colour(app::kTraceText));
  // The list's column index equals the TraceColumn value, and onNotify relies on this when it
  // casts iSubItem back.
  for (std::size_t column = 0; column < diag::kTraceColumnCount; ++column) {
    std::wstring title = platform::utf8ToWide(std::string(diag::kTraceColumnTitles[column]));
    LVCOLUMNW heading{};
    heading.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    heading.fmt = LVCFMT_LEFT;
    heading.cx = app::kTraceColumnWidths[column];
    // pszText is not const and so needs a writable string. The list copies the heading, so the
    // local may go at the end of the pass.
    heading.pszText = title.data();
    ListView_InsertColumn(view, static_cast<int>(column), &heading);
  }
}

void TraceWindow::setRowCount(int32_t rows) {
  runOnWindowThread(handle(), [this, rows] {
    // LVSICF_NOSCROLL keeps the scroll position when the count changes, so a reader is not moved
    // by new rows.
    ListView_SetItemCountEx(list(), rows, LVSICF_NOSCROLL);
    // The rows are drawn again even if the count is the same, since the list can't know that the
    // texts behind them have changed.
    InvalidateRect(list(), nullptr, FALSE);
  });
}

void TraceWindow::ensureRowVisible(int32_t row) {
  runOnWindowThread(handle(), [this, row] { ListView_EnsureVisible(list(), row, FALSE); });
}

void TraceWindow::setWindowTimer(int id, int periodMs) {
  runOnWindowThread(handle(), [this, id, periodMs] {
    // Raises short periods to the system's minimum of 10 ms: 0 becomes 10. A negative period would
    // otherwise turn into a huge unsigned one.
    SetTimer(handle(), static_cast<UINT_PTR>(id),
             static_cast<UINT>(std::max(periodMs, USER_TIMER_MINIMUM)), nullptr);
  });
}

void TraceWindow::killWindowTimer(int id) {
  runOnWindowThread(handle(), [this, id] { KillTimer(handle(), static_cast<UINT_PTR>(id)); });
}

bool TraceWindow::windowShown() const {
  return IsWindowVisible(handle()) != FALSE;
}

void TraceWindow::showWindow(bool shown) {
  runOnWindowThread(handle(), [this, shown] { ShowWindow(handle(), shown ? SW_SHOWNA : SW_HIDE); });
}

app::WindowRect TraceWindow::windowRect() const {
  RECT rect{};
  GetWindowRect(handle(), &rect);
  return windowRectOf(rect);
}

void TraceWindow::moveWindow(const app::WindowRect& rect) {
  runOnWindowThread(handle(), [this, &rect] {
    MoveWindow(handle(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  });
}

std::vector<app::WindowRect> TraceWindow::screenAreas() const {
  std::vector<app::WindowRect> areas;
  EnumDisplayMonitors(nullptr, nullptr, addScreenArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

std::optional<app::WindowRect> TraceWindow::ownerWindowRect() const {
  // A hidden owner has no position worth lining up with, so the caller gets no rectangle.
  if (!IsWindowVisible(owner_)) return std::nullopt;
  RECT rect{};
  GetWindowRect(owner_, &rect);
  return windowRectOf(rect);
}

// GA_ROOTOWNER follows parents and owners up to the last one. A title longer than 255 characters
// is cut to fit the buffer.
std::string TraceWindow::outermostWindowTitle() const {
  wchar_t title[256] = {};
  GetWindowTextW(GetAncestor(handle(), GA_ROOTOWNER), title, static_cast<int>(std::size(title)));
  return platform::wideToUtf8(title);
}

std::optional<std::string> TraceWindow::chooseFileToSave(const app::SaveFileRequest& request) {
  return chooseFile(handle(),
                    {{}, {}, request.proposedName, request.defaultSuffix, request.filter, true});
}

void TraceWindow::showMessage(const app::MessageBoxRequest& request) {
  showMessageBox(handle(), request);
}

bool TraceWindow::onNotify(const NMHDR& notice, LPARAM lParam) {
  if (notice.idFrom != IDC_TRACE_LIST) return false;
  switch (notice.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& cell = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
      // A request for something other than text, or for a column outside the table, counts as
      // handled but gets nothing filled in.
      if ((cell.mask & LVIF_TEXT) == 0 || cell.iSubItem < 0 ||
          cell.iSubItem >= static_cast<int>(diag::kTraceColumnCount)) {
        return true;
      }
      cell_ = platform::utf8ToWide(
          ring_.cellText(cell.iItem, static_cast<diag::TraceColumn>(cell.iSubItem)));
      // The list reads the string after this method has returned, so it must lie in a member; a
      // local would be gone by then.
      cell.pszText = cell_.data();
      return true;
    }
    case NM_DBLCLK:
      if (logic_ != nullptr) logic_->OnLButtonDblClk();
      return true;
    case NM_RDBLCLK:
      if (logic_ != nullptr) logic_->OnRButtonDblClk();
      return true;
    default:
      return false;
  }
}

INT_PTR TraceWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam) ? TRUE : FALSE;
    case WM_TIMER:
      if (logic_ != nullptr) logic_->OnTimer(static_cast<int>(wParam));
      return TRUE;
    case WM_SHOWWINDOW:
      if (logic_ != nullptr) logic_->OnShowWindow(wParam != FALSE);
      // FALSE here and for moving and sizing lets the default handling go on; the logic is merely
      // told.
      return FALSE;
    case WM_MOVE:
      if (logic_ != nullptr) logic_->OnMove();
      return FALSE;
    case WM_SIZE: {
      // The list fills the window.
      MoveWindow(list(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      // The list already has its new size when the logic is called.
      if (logic_ != nullptr) logic_->OnSize();
      return FALSE;
    }
    case WM_HELP:
      // Without logic, the help request is swallowed.
      return logic_ == nullptr || logic_->OnHelpInfo() ? TRUE : FALSE;
    case WM_CLOSE:
    case WM_COMMAND:
      // The close box and Escape hide the window; F8 shows it again.
      if (message == WM_CLOSE || LOWORD(wParam) == IDCANCEL) {
        // Hiding instead of destroying keeps the handle valid for later calls. ShowWindow also
        // sends WM_SHOWWINDOW, so the logic learns of it through OnShowWindow.
        ShowWindow(handle(), SW_HIDE);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace winui
