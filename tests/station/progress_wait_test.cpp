// The run's wait for the update's verdict, on the virtual clock: a slow
// update that keeps moving is waited for; one that stands still is given up.
#include "station/progress_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock/clock.h"

namespace {

class ProgressWaitTest : public ::testing::Test {
 protected:
  ProgressWaitTest() { platform::installClock(&clock_); }
  ~ProgressWaitTest() override { platform::installClock(nullptr); }

  int64_t nowNs() const { return clock_.now().count(); }

  platform::VirtualClock clock_;
  platform::AutoResetEvent verdict_{"verdict"};
  std::atomic<int64_t> lastActivity_{0};
};

TEST_F(ProgressWaitTest, AnUpdateThatMovesEveryFewSecondsIsWaitedForPastTheLimit) {
  std::atomic<bool> waitEnded{false};
  bool reported = false;
  std::thread waiting([&] {
    reported = station::waitWhileMoving(verdict_, [this] { return lastActivity_.load(); });
    waitEnded = true;
  });
  // 60 s of an update that shows progress every 5 s, then its verdict.
  for (int second = 1; second <= 60 && !waitEnded; ++second) {
    clock_.advance(platform::milliseconds(1000));
    if (second % 5 == 0) lastActivity_ = nowNs();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  EXPECT_FALSE(waitEnded) << "the wait gave up while the update was still moving";
  verdict_.set();
  waiting.join();
  EXPECT_TRUE(reported);
}

TEST_F(ProgressWaitTest, AnUpdateThatStandsStillIsGivenUpAfterTheLimit) {
  lastActivity_ = nowNs();
  std::atomic<bool> waitEnded{false};
  bool reported = true;
  std::thread waiting([&] {
    reported =
        station::waitWhileMoving(verdict_, [this] { return lastActivity_.load(); }, {20000, 500});
    waitEnded = true;
  });
  const auto advance = [this](int steps) {
    for (int step = 0; step < steps; ++step) {
      clock_.advance(platform::milliseconds(100));
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  };
  advance(190);
  EXPECT_FALSE(waitEnded) << "given up after 19 s without progress";
  while (!waitEnded) advance(1);
  waiting.join();
  EXPECT_FALSE(reported);
}

}  // namespace
