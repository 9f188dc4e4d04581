#ifdef _WIN32
#include <windows.h>
#include <timeapi.h>
#else
#include <sys/prctl.h>
#endif

#include <thread>

#include "platform/clock/clock.h"

namespace platform {
namespace {
// The scheduler may wake a sleeping thread this late; the rest of a precise
// wait is spun so that it never ends early and rarely ends late.
constexpr Nanoseconds kSpinTail = std::chrono::microseconds(150);

// The kernel's default timer slack (50 us) would add to every one of the
// thousands of short waits of a run; ask for precise wake-ups once per thread.
// Windows wakes sleepers only at its timer tick (15.6 ms unless asked): one
// millisecond for the whole process.
void usePreciseTimers() {
#ifdef _WIN32
  static const bool precise = timeBeginPeriod(1) == TIMERR_NOERROR;
#else
  thread_local const bool precise = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
#endif
  (void)precise;
}
}  // namespace

Nanoseconds RealClock::now() const {
  return std::chrono::duration_cast<Nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void RealClock::sleepFor(Nanoseconds duration) {
  if (duration <= Nanoseconds::zero()) return;
  usePreciseTimers();
  std::this_thread::sleep_for(duration);
}

void RealClock::waitUntil(Nanoseconds deadline) {
  usePreciseTimers();
  const Nanoseconds sleepable = deadline - now() - kSpinTail;
  if (sleepable > Nanoseconds::zero()) std::this_thread::sleep_for(sleepable);
  while (now() <= deadline) {
  }
}

}  // namespace platform
