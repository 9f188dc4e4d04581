// Whole updates on the real clock against the simulated keyboard: how much of
// a run is the waiting the protocol prescribes, how much is our own overhead,
// and how much processor time the waits cost.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "platform/clock/clock.h"
#include "sim/demo_image.h"
#include "sim/simulated_hid_backend.h"

namespace {

// The real clock, adding up every wait the engine asks for.
class PrescribedWaitClock final : public platform::Clock {
 public:
  platform::Nanoseconds now() const override { return real_.now(); }
  // The requested time is booked, not the time slept, so any oversleep shows up as overhead.
  void sleepFor(platform::Nanoseconds duration) override {
    add(duration);
    real_.sleepFor(duration);
  }
  void waitUntil(platform::Nanoseconds deadline) override {
    // Booked before waiting, while the remainder is still there: a deadline 5 ms ahead adds about
    // 5 ms, a passed one gives a negative value that add drops.
    add(deadline - real_.now());
    real_.waitUntil(deadline);
  }
  double prescribedSeconds() const {
    std::lock_guard lock(mutex_);
    return std::chrono::duration<double>(total_).count();
  }

 private:
  // The lock lets several threads book waits; waits that overlap are each counted in full.
  void add(platform::Nanoseconds duration) {
    std::lock_guard lock(mutex_);
    if (duration > platform::Nanoseconds::zero()) total_ += duration;
  }
  platform::RealClock real_;
  mutable std::mutex mutex_;
  platform::Nanoseconds total_{0};
};

// User plus system time of the whole process, so the polling loop and the simulated keyboard count
// too.
double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs one update for a chip, prints its table row and returns whether the error code was 0. The
// clock and backend are locals installed by address, so both are uninstalled before it returns.
bool runOnce(const std::string& chip) {
  isp::resetIspContext();
  sim::SimulatedHidBackend backend;
  const sim::SimulatedKeyboard& keyboard = backend.addKeyboard(*sim::KeyboardConfig::forChip(chip));
  PrescribedWaitClock clock;
  platform::installClock(&clock);
  platform::installHidBackend(&backend);

  std::string error;
  const auto image = sim::makeDemoImage({chip, 1, 0, std::nullopt, std::nullopt}, error);
  const std::string path = "/tmp/whole-run-bench-" + image->suggestedFileName;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(image->file.data(), 1, image->file.size(), file);
  std::fclose(file);

  SnxISP_SetPassword("40719253");
  SnxISP_SetChipName(chip.c_str());
  const int32_t series = SnxISP_GetChipSeries(chip.c_str());
  SnxISP_SetVendorID(keyboard.config().vendorId);
  SnxISP_SetProductID(keyboard.config().productId);
  // Series that take Intel HEX load from the file; the others load the same bytes from memory.
  const bool loaded = isp::takesIntelHexImage(series)
                          ? SnxISP_LoadHexFileData(path.c_str())
                          : SnxISP_LoadBuffer(image->file.data(), uint32_t(image->file.size()));
  std::remove(path.c_str());

  const double cpuBefore = processorSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  // A failed load never starts the engine; its code skips the poll loop and still reaches the row.
  const uint16_t started = loaded ? SnxISP_StartISP() : isp::codeOf(isp::IspError::LoadImageFailed);
  // The caller polls as the update page does, every 100 ms.
  while (started == 0 && !SnxISP_IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Includes the polling lag: an end just after a poll is seen about 100 ms later, which counts as
  // overhead.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const double cpu = processorSeconds() - cpuBefore;
  const double prescribed = clock.prescribedSeconds();

  platform::installHidBackend(nullptr);
  platform::installClock(nullptr);
  const uint16_t result = started != 0 ? started : SnxISP_GetErrorCode();
  // With 10 s of wall time, 9.5 s prescribed and 0.2 s of processor time, the row shows 5.00 % and
  // 2.00 %.
  std::printf("| %-10s | %6.2f s | %6.2f s | %5.2f %% | %5.2f %% | %u |\n", chip.c_str(), wall,
              prescribed, 100.0 * (wall - prescribed) / wall, 100.0 * cpu / wall, result);
  return result == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("| chip | wall | prescribed waits | overhead | processor time | error |\n");
  std::printf("|---|---|---|---|---|---|\n");
  bool allPassed = true;
  if (argc > 1) {
    // runOnce stands before the &&, so one failure does not keep the later chips from running.
    for (int i = 1; i < argc; ++i) allPassed = runOnce(argv[i]) && allPassed;
  } else {
    for (const char* chip : {"SN8F2251", "SN32F24x", "SN8F22E88B"}) allPassed = runOnce(chip) && allPassed;
  }
  return allPassed ? 0 : 1;
}
