#include "station/delayed_call.h"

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
  wait_ = std::thread([this, delayMs, task = std::move(task)] {
    const bool cancelled = cancel_.wait(delayMs);
    if (!cancelled && !closing_) post_(task);
    pending_ = false;
  });
}

}  // namespace station
