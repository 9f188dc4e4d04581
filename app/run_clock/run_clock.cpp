/*
 * Reads run time from the platform's replaceable process clock.
 */
#include "app/run_clock/run_clock.h"

#include "platform/clock/clock.h"

namespace app {

std::chrono::nanoseconds runClockNow() {
  return platform::clock().now();
}

}  // namespace app
