/*
 * Waits for the verdict in short slices and checks between them how long the update has stood
 * still.
 */
#include "station/progress_wait.h"

#include "platform/clock/clock.h"

namespace station {

bool waitWhileMoving(platform::AutoResetEvent& verdict,
                     const std::function<int64_t()>& lastActivityNs, const ProgressWait& limits) {
  // Widened before multiplying: 20000 ms is 20,000,000,000 ns, too large for 32 bits.
  const int64_t stillLimitNs = static_cast<int64_t>(limits.stillLimitMs) * 1000000;
  for (;;) {
    if (verdict.wait(limits.lookEveryMs)) return true;
    if (platform::clock().now().count() - lastActivityNs() >= stillLimitNs) return false;
  }
}

}  // namespace station
