/*
 * Carries closures to a window's thread as the lParam of two private messages, which
 * runWindowThreadWork unpacks there. The message number tells who owns the closure.
 */
#include "win32/window_thread.h"

namespace winui {
namespace {

// Messages of this program's own range: the work to run is the message's lParam.
constexpr UINT kSentWork = WM_APP + 1;
constexpr UINT kPostedWork = WM_APP + 2;

}  // namespace

void runOnWindowThread(HWND window, const std::function<void()>& work) {
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
    work();
    return;
  }
  // The caller's own object can be passed by address because SendMessageW returns only after the
  // message is handled.
  SendMessageW(window, kSentWork, 0, reinterpret_cast<LPARAM>(&work));
}

void postToWindow(HWND window, std::function<void()> work) {
  auto* queued = new std::function<void()>(std::move(work));
  // An unqueued message never reaches the delete in runWindowThreadWork.
  if (!PostMessageW(window, kPostedWork, 0, reinterpret_cast<LPARAM>(queued))) delete queued;
}

bool runWindowThreadWork(UINT message, LPARAM lParam) {
  if (message == kSentWork) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return true;
  }
  if (message == kPostedWork) {
    auto* work = reinterpret_cast<std::function<void()>*>(lParam);
    (*work)();
    delete work;
    return true;
  }
  return false;
}

}  // namespace winui
