/*
 * Holds the caller for a given time on the process-wide clock, by sleeping, by waiting for a
 * deadline, or both.
 */
#include "isp/isp_wait.h"

#include "platform/clock/clock.h"

namespace isp {

void IspWait(int32_t milliseconds) {
  platform::Clock& clock = platform::clock();
  if (milliseconds >= 5) clock.sleepFor(platform::milliseconds(milliseconds));
  clock.waitUntil(clock.now() + platform::milliseconds(milliseconds));
}

void SNX_DelayMs(int32_t milliseconds) {
  platform::Clock& clock = platform::clock();
  // Widened to 64 bits first, so adding 4 cannot overflow near the int32_t limit.
  clock.waitUntil(clock.now() + platform::milliseconds(int64_t{milliseconds} + 4));
}

void SleepMs(int32_t milliseconds) {
  platform::clock().sleepFor(platform::milliseconds(milliseconds));
}

}  // namespace isp
