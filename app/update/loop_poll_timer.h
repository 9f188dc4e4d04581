// The update controller's poll timer for a program without a window (the
// command line, a gang slot's worker): the program's own loop waits it out.
#pragma once

#include "app/update/update_controller.h"

namespace app {

class LoopPollTimer final : public PollTimer {
 public:
  void arm(int periodMs) override {
    armed_ = true;
    periodMs_ = periodMs;
  }
  void kill() override { armed_ = false; }
  // Waits one period when armed and disarms; false when not armed.
  bool expire(bool virtualClock);

 private:
  bool armed_ = false;
  int periodMs_ = 0;
};

}  // namespace app
