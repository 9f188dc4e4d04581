// The clock a run is timed on: the process's clock, which is the virtual one
// while a simulation or a replay runs, so its durations are the run's own.
#pragma once

#include <chrono>

namespace app {

// Monotonic time since an arbitrary origin.
std::chrono::nanoseconds runClockNow();

}  // namespace app
