// The Windows form of interrupt_guard.cpp: the console calls a handler on a
// thread of its own for each Ctrl-C (or Ctrl-Break); the handler only wakes
// the guard's watcher, so both actions run as ordinary code, as on Linux.
#include <windows.h>

#include "cli/interrupt_guard.h"

namespace cli {
namespace {

// An auto-reset event: one wake-up per press.
HANDLE pressedEvent() {
  static const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

BOOL WINAPI onConsoleControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  ::SetEvent(pressedEvent());
  return TRUE;
}

}  // namespace

InterruptGuard::InterruptGuard(std::function<void()> firstPress, std::function<void()> secondPress)
    : firstPress_(std::move(firstPress)), secondPress_(std::move(secondPress)) {
  ::ResetEvent(pressedEvent());
  ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
  watcher_ = std::thread([this] { watch(); });
}

InterruptGuard::~InterruptGuard() {
  ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
  ending_ = true;
  ::SetEvent(pressedEvent());
  watcher_.join();
}

void InterruptGuard::watch() {
  int presses = 0;
  for (;;) {
    if (::WaitForSingleObject(pressedEvent(), INFINITE) != WAIT_OBJECT_0 || ending_) return;
    if (++presses == 1) {
      if (firstPress_) firstPress_();
    } else if (secondPress_) {
      secondPress_();
    }
  }
}

}  // namespace cli
