// The process may end while a run is still going (a window manager's kill, a
// station's time-out, exit()): the engine's process-wide objects outlive any
// worker, and ending neither crashes nor waits for the run.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "isp/worker_thread.h"
#include "tests/engine/run_fixture.h"

namespace enginetest {
namespace {

using ProcessEnd = EngineRun;

sim::DemoImageRequest demoRequest() {
  sim::DemoImageRequest request;
  request.chipName = "SN8F2251";
  return request;
}

// In the death test's child: an end that wedges ends the child with its own
// status, which fails the test by name, instead of leaving a process that
// holds the test runner's output open after the test's time-out.
void guardAgainstAWedgedEnd() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    std::_Exit(99);
  }).detach();
}

void waitForProgress() {
  while (SnxISP_GetProgressPercent() == 0 && !SnxISP_IsDone()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(ProcessEnd, ExitDuringARunOnTheRealClockEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        guardAgainstAWedgedEnd();
        platform::installClock(nullptr);  // the real clock: the run takes seconds
        addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
        configureEngine("SN8F2251");
        loadDemoImage(demoRequest());
        if (SnxISP_StartISP() != 0) std::exit(3);
        waitForProgress();
        if (SnxISP_IsDone()) std::exit(4);  // the run must still be going
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A worker that never ends: ending the process must not wait for it.
bool launchNeverEndingWorker(std::thread& thread, std::function<void()>) {
  thread = std::thread([] {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  });
  return true;
}

TEST_F(ProcessEnd, ExitDoesNotWaitForAWorker) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        guardAgainstAWedgedEnd();
        addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
        configureEngine("SN8F2251");
        loadDemoImage(demoRequest());
        isp::installThreadLauncher(launchNeverEndingWorker);
        if (SnxISP_StartISP() != 0) std::exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace enginetest
