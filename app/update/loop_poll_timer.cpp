#include "app/update/loop_poll_timer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace app {

bool LoopPollTimer::expire(bool virtualClock) {
  if (!armed_) return false;
  // On the virtual clock the run takes no real time; poll often instead.
  // A period of 0 or less (a setting that is no number) still waits 1 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(virtualClock ? 1 : std::max(periodMs_, 1)));
  armed_ = false;
  return true;
}

}  // namespace app
