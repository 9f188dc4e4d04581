#include "cli/interrupt_guard.h"

#include <pthread.h>
#include <signal.h>

namespace cli {
namespace {

sigset_t interruptSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

InterruptGuard::InterruptGuard(std::function<void()> firstPress, std::function<void()> secondPress)
    : firstPress_(std::move(firstPress)), secondPress_(std::move(secondPress)) {
  const sigset_t set = interruptSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this] { watch(); });
}

InterruptGuard::~InterruptGuard() {
  ending_ = true;
  pthread_kill(watcher_.native_handle(), SIGINT);  // wakes the sigwait
  watcher_.join();
  const sigset_t set = interruptSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void InterruptGuard::watch() {
  const sigset_t set = interruptSet();
  int presses = 0;
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0 || ending_) return;
    if (++presses == 1) {
      if (firstPress_) firstPress_();
    } else if (secondPress_) {
      secondPress_();
    }
  }
}

}  // namespace cli
