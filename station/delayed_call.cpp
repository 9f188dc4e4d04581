#include "station/delayed_call.h"

#include "platform/clock/clock.h"

namespace station {

DelayedCall::~DelayedCall() {
  closing_ = true;
  cancel();
}

void DelayedCall::cancel() {
  cancel_.set();
  if (wait_.joinable()) wait_.join();
  cancel_.reset();
}

void DelayedCall::start(int delayMs, std::function<void()> task) {
  cancel();
  pending_ = true;
  // On the virtual clock the delay passes as every wait of a simulation does:
  // at once, the clock moved to its end (nothing else would move it).
  platform::VirtualClock* virtualClock = dynamic_cast<platform::VirtualClock*>(&platform::clock());
  wait_ = std::thread([this, delayMs, virtualClock, task = std::move(task)] {
    bool cancelled = false;
    if (virtualClock != nullptr) {
      virtualClock->sleepFor(platform::milliseconds(delayMs));
    } else {
      cancelled = cancel_.wait(delayMs);
    }
    if (!cancelled && !closing_) post_(task);
    pending_ = false;
  });
}

}  // namespace station
