// Ctrl-C during a run: the first press only warns, the second stops.
#include "cli/interrupt_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void waitFor(const std::atomic<int>& counter, int value) {
  while (counter.load() < value) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(InterruptGuard, FirstPressWarnsAndTheSecondStops) {
  std::atomic<int> warnings{0};
  std::atomic<int> stops{0};
  {
    cli::InterruptGuard guard([&warnings] { ++warnings; }, [&stops] { ++stops; });
    ::kill(::getpid(), SIGINT);  // would end the test program without the guard
    waitFor(warnings, 1);
    EXPECT_EQ(stops.load(), 0);
    ::kill(::getpid(), SIGINT);
    waitFor(stops, 1);
    EXPECT_EQ(warnings.load(), 1);
  }
  // Gone with the guard: SIGINT is no longer blocked.
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&blocked, SIGINT));
}

}  // namespace
