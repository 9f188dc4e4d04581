#include "platform/clock/clock.h"

namespace platform {

Nanoseconds VirtualClock::now() const { return Nanoseconds(nowNs_.load()); }

void VirtualClock::sleepFor(Nanoseconds duration) { advance(duration); }

void VirtualClock::waitUntil(Nanoseconds deadline) {
  // Move to just past the deadline, as a real clock's spin would; never back.
  const int64_t target = deadline.count() + 1;
  int64_t current = nowNs_.load();
  while (current < target && !nowNs_.compare_exchange_weak(current, target)) {
  }
}

void VirtualClock::advance(Nanoseconds duration) {
  if (duration > Nanoseconds::zero()) nowNs_.fetch_add(duration.count());
}

}  // namespace platform
