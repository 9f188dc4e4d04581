/*
 * Takes the stopping signals on one watcher thread: the constructor blocks them and starts it,
 * watch waits and calls the actions, and the destructor wakes and joins it before unblocking.
 */
#include "cli/interrupt_guard.h"

#include <pthread.h>
#include <signal.h>

namespace cli {
namespace {

sigset_t interruptSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

InterruptGuard::InterruptGuard(Action firstSignal, Action secondSignal)
    : firstSignal_(std::move(firstSignal)), secondSignal_(std::move(secondSignal)) {
  const sigset_t set = interruptSet();
  // Blocked before the thread starts, because it inherits the mask and sigwait needs its signals
  // blocked.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this] { watch(); });
}

InterruptGuard::~InterruptGuard() {
  // Set before the wake-up, so watch returns instead of counting this SIGINT as a press.
  ending_ = true;
  pthread_kill(watcher_.native_handle(), SIGINT);  // wakes the sigwait
  watcher_.join();
  const sigset_t set = interruptSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void InterruptGuard::watch() {
  const sigset_t set = interruptSet();
  int received = 0;
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0 || ending_) return;
    // The count spans all three signals: SIGTERM followed by Ctrl-C runs the second action.
    if (++received == 1) {
      if (firstSignal_) firstSignal_(signal);
    } else if (secondSignal_) {
      secondSignal_(signal);
    }
  }
}

std::string interruptName(int signal) {
  switch (signal) {
    case SIGINT:
      return "Ctrl-C";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

void ignoreBrokenPipes() {
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace cli
