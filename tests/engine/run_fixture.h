// Whole runs of the engine against simulated keyboards on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "sim/demo_image.h"
#include "sim/simulated_hid_backend.h"

namespace enginetest {

// A virtual clock that notes the progress percent whenever the engine
// waits, so a test can read the progress a run went through.
class ProgressRecordingClock final : public platform::Clock {
 public:
  platform::Nanoseconds now() const override { return clock_.now(); }
  void sleepFor(platform::Nanoseconds duration) override;
  void waitUntil(platform::Nanoseconds deadline) override;
  // The progress values in order, consecutive repeats folded.
  std::vector<int32_t> progress() const;
  // The progress values at which it turned downwards or started.
  std::vector<int32_t> progressTurns() const;

 private:
  void noteProgress();
  platform::VirtualClock clock_;
  mutable std::mutex mutex_;
  std::vector<int32_t> progress_;
};

class EngineRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  sim::SimulatedKeyboard& addKeyboard(sim::KeyboardConfig config);
  // Password, chip name and series, IDs of the first keyboard, code security.
  void configureEngine(const std::string& chipName, int32_t codeSecurity = 0);
  // Makes a demo image for the chip and loads it the way the update page does.
  sim::DemoImage loadDemoImage(const sim::DemoImageRequest& request);

  ProgressRecordingClock clock_;
  sim::SimulatedHidBackend backend_;
  std::string temporaryFolder_;
};

// Password, chip name and series, the identifiers, code security.
void configureEngineFor(const std::string& chipName, uint16_t vendorId, uint16_t productId,
                        int32_t codeSecurity = 0);
// Starts a run and waits for the done flag; the start result when it failed.
uint16_t runToDone();

// The requests a host sent, as the boot loader sees them: command codes with
// their parameters, and runs of data packets folded into one entry.
struct WireCommand {
  uint8_t code = 0;        // 0xAA for the ISP entry request, 0 for data packets
  uint32_t start = 0;      // start address of erase, enable program, checksum
  uint32_t count = 0;      // block or packet count; packets in a data run
  uint8_t subIndex = 0;
  std::vector<uint8_t> payload;  // of a single request
};

std::vector<WireCommand> hostCommands(const std::vector<sim::TransferRecord>& transfers);
bool sent(const std::vector<WireCommand>& commands, uint8_t code);
// The command codes sent before the first erase request.
std::vector<uint8_t> codesBeforeErase(const std::vector<WireCommand>& commands);

}  // namespace enginetest
