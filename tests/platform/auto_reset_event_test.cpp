// Named auto-reset events: one wake-up per signal, and time-outs measured on
// the process clock (the virtual one here, so a 20-second wait costs nothing).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/events/auto_reset_event.h"

namespace {

class AutoResetEventTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::installClock(&clock_); }
  void TearDown() override { platform::installClock(nullptr); }
  platform::VirtualClock clock_;
  platform::AutoResetEvent event_{"m_hEventTestCompleteDIRurive"};
};

TEST_F(AutoResetEventTest, OneSignalWakesOneWaitAndResets) {
  EXPECT_EQ(event_.name(), "m_hEventTestCompleteDIRurive");
  event_.set();
  event_.set();  // no count: still one wake-up
  EXPECT_TRUE(event_.wait(20000));
  EXPECT_FALSE(event_.signalled());
  event_.set();
  event_.reset();
  // The clock moves on until the wait has given up, however late it started.
  std::atomic<bool> gaveUp{false};
  std::thread advancer([&] {
    while (!gaveUp) {
      clock_.advance(std::chrono::seconds(1));
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  EXPECT_FALSE(event_.wait(20000));
  gaveUp = true;
  advancer.join();
}

TEST_F(AutoResetEventTest, ATimeOutComesOnlyWhenTheClockPassesIt) {
  bool woken = false;
  std::thread waiter([&] { woken = event_.wait(20000); });
  clock_.advance(std::chrono::milliseconds(19999));  // not yet
  event_.set();
  waiter.join();
  EXPECT_TRUE(woken);
}

}  // namespace
