// The Windows form of interrupt_guard.cpp: the console calls a handler on a
// thread of its own for each Ctrl-C (or Ctrl-Break); the handler only wakes
// the guard's watcher, so both actions run as ordinary code, as on Linux.
// Windows has no SIGHUP or SIGTERM to take: a closed console window ends the
// process whatever its handler answers.
#include <windows.h>

#include <csignal>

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

InterruptGuard::InterruptGuard(Action firstSignal, Action secondSignal)
    : firstSignal_(std::move(firstSignal)), secondSignal_(std::move(secondSignal)) {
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
      if (firstSignal_) firstSignal_(SIGINT);
    } else if (secondSignal_) {
      secondSignal_(SIGINT);
    }
  }
}

std::string interruptName(int signal) {
  return signal == SIGINT ? "Ctrl-C" : "signal " + std::to_string(signal);
}

// A write to a closed pipe fails with an error on Windows: nothing to ignore.
void ignoreBrokenPipes() {}

}  // namespace cli
