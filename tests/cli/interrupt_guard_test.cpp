// A stopping signal during a run (Ctrl-C, SIGTERM, SIGHUP): the first only
// warns, the second stops.
#include "cli/interrupt_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

void waitFor(const std::atomic<int>& counter, int value) {
  while (counter.load() < value) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class InterruptGuardSignals : public ::testing::TestWithParam<int> {};

TEST_P(InterruptGuardSignals, TheFirstWarnsAndTheSecondStops) {
  const int signal = GetParam();
  std::atomic<int> warnings{0};
  std::atomic<int> stops{0};
  std::atomic<int> warned{0};
  std::atomic<int> stopped{0};
  {
    cli::InterruptGuard guard(
        [&](int number) {
          warned = number;
          ++warnings;
        },
        [&](int number) {
          stopped = number;
          ++stops;
        });
    ::kill(::getpid(), signal);  // would end the test program without the guard
    waitFor(warnings, 1);
    EXPECT_EQ(stops.load(), 0);
    EXPECT_EQ(warned.load(), signal);
    ::kill(::getpid(), signal);
    waitFor(stops, 1);
    EXPECT_EQ(warnings.load(), 1);
    EXPECT_EQ(stopped.load(), signal);
  }
  // Gone with the guard: the signals are no longer blocked.
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&blocked, SIGINT));
  EXPECT_FALSE(sigismember(&blocked, SIGTERM));
  EXPECT_FALSE(sigismember(&blocked, SIGHUP));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptGuardSignals, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// One signal of a kind, then another: any second stopping signal stops.
TEST(InterruptGuard, ASecondSignalOfAnotherKindStops) {
  std::atomic<int> warnings{0};
  std::atomic<int> stops{0};
  std::atomic<int> stopped{0};
  {
    cli::InterruptGuard guard([&](int) { ++warnings; },
                              [&](int number) {
                                stopped = number;
                                ++stops;
                              });
    ::kill(::getpid(), SIGHUP);
    waitFor(warnings, 1);
    ::kill(::getpid(), SIGINT);
    waitFor(stops, 1);
    EXPECT_EQ(stopped.load(), SIGINT);
  }
}

TEST(InterruptGuard, NamesTheSignalsAsTheMessagesSayThem) {
  EXPECT_EQ(cli::interruptName(SIGINT), "Ctrl-C");
  EXPECT_EQ(cli::interruptName(SIGTERM), "SIGTERM");
  EXPECT_EQ(cli::interruptName(SIGHUP), "SIGHUP");
}

// A write to a pipe nobody reads fails instead of ending the program.
TEST(InterruptGuard, AWriteToAPipeWithoutReaderFailsWithoutEndingTheProgram) {
  cli::ignoreBrokenPipes();
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  errno = 0;
  EXPECT_EQ(::write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(ends[1]);
  ::signal(SIGPIPE, SIG_DFL);
}

}  // namespace
