// The protocol's waits, seen as the calls they make on the process clock.
#include "isp/isp_wait.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock/clock.h"

namespace {

using platform::milliseconds;
using platform::Nanoseconds;

// A virtual clock that remembers whether a wait slept or waited precisely.
class RecordingClock final : public platform::Clock {
 public:
  struct Call {
    bool sleep;
    Nanoseconds at;
    Nanoseconds amount;  // duration of a sleep, deadline of a precise wait
    bool operator==(const Call&) const = default;
  };

  Nanoseconds now() const override { return time_.now(); }
  void sleepFor(Nanoseconds duration) override {
    calls.push_back({true, now(), duration});
    time_.sleepFor(duration);
  }
  void waitUntil(Nanoseconds deadline) override {
    calls.push_back({false, now(), deadline});
    time_.waitUntil(deadline);
  }

  std::vector<Call> calls;

 private:
  platform::VirtualClock time_;
};

class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.sleepFor(milliseconds(1000));  // an origin other than 0
    clock.calls.clear();
    platform::installClock(&clock);
  }
  void TearDown() override { platform::installClock(nullptr); }

  RecordingClock clock;
};

TEST_F(WaitTest, IspWaitBelowFiveMillisecondsOnlyWaitsPrecisely) {
  for (const int ms : {0, 1, 4}) {
    clock.calls.clear();
    const Nanoseconds start = clock.now();
    isp::IspWait(ms);
    ASSERT_EQ(clock.calls.size(), 1u) << ms;
    EXPECT_EQ(clock.calls[0], (RecordingClock::Call{false, start, start + milliseconds(ms)}));
  }
}

TEST_F(WaitTest, IspWaitFromFiveMillisecondsSleepsThenWaitsAsLongAgain) {
  for (const int ms : {5, 10, 50, 150}) {
    clock.calls.clear();
    const Nanoseconds start = clock.now();
    isp::IspWait(ms);
    const Nanoseconds sleepEnd = start + milliseconds(ms);
    ASSERT_EQ(clock.calls.size(), 2u) << ms;
    EXPECT_EQ(clock.calls[0], (RecordingClock::Call{true, start, milliseconds(ms)}));
    // The precise part is measured from the end of the sleep.
    EXPECT_EQ(clock.calls[1], (RecordingClock::Call{false, sleepEnd, sleepEnd + milliseconds(ms)}));
    EXPECT_GE(clock.now() - start, milliseconds(2 * ms));
  }
}

TEST_F(WaitTest, DelayMsWaitsFourMillisecondsMoreWithoutSleeping) {
  const Nanoseconds start = clock.now();
  isp::SNX_DelayMs(20);
  ASSERT_EQ(clock.calls.size(), 1u);
  EXPECT_EQ(clock.calls[0], (RecordingClock::Call{false, start, start + milliseconds(24)}));
}

}  // namespace
