#include <thread>

#include "platform/clock/clock.h"

namespace platform {
namespace {
// The scheduler may wake a sleeping thread this late; the rest of a precise
// wait is spun so that it never ends early and rarely ends late.
constexpr Nanoseconds kSpinTail = std::chrono::microseconds(300);
}  // namespace

Nanoseconds RealClock::now() const {
  return std::chrono::duration_cast<Nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void RealClock::sleepFor(Nanoseconds duration) {
  if (duration > Nanoseconds::zero()) std::this_thread::sleep_for(duration);
}

void RealClock::waitUntil(Nanoseconds deadline) {
  const Nanoseconds sleepable = deadline - now() - kSpinTail;
  if (sleepable > Nanoseconds::zero()) std::this_thread::sleep_for(sleepable);
  while (now() <= deadline) {
  }
}

}  // namespace platform
