// How a run waits for the update's verdict: as long as the update moves, and
// no longer than `stillLimitMs` after it last moved. Times are on the clock
// seam, so a test on the virtual clock sees a long wait at once.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/events/auto_reset_event.h"

namespace station {

struct ProgressWait {
  int stillLimitMs = 20000;  // give up after this long without a sign of progress
  int lookEveryMs = 500;     // how often the wait looks at the progress
};

// True when `verdict` was signalled; false when the update stood still for
// the limit. `lastActivityNs` answers when it last moved (clock seam, ns).
bool waitWhileMoving(platform::AutoResetEvent& verdict,
                     const std::function<int64_t()>& lastActivityNs,
                     const ProgressWait& limits = {});

}  // namespace station
