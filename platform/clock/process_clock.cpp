#include <atomic>

#include "platform/clock/clock.h"

namespace platform {
namespace {
// Never destroyed: a worker still waiting when the process ends keeps using it.
RealClock& realClock = *new RealClock;
std::atomic<Clock*> installedClock{nullptr};
}  // namespace

Clock& clock() {
  Clock* installed = installedClock.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : realClock;
}

void installClock(Clock* clock) { installedClock.store(clock, std::memory_order_release); }

}  // namespace platform
