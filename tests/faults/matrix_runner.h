// Runs one chip's update against a fresh simulated keyboard, with at most one
// fault, on a virtual clock, and reports how the run ended and what the
// keyboard holds afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/clock.h"
#include "sim/demo_image.h"
#include "sim/simulated_keyboard.h"
#include "sim/transcript.h"

namespace faults {

struct CellFault {
  std::optional<sim::Fault> fault;
  std::optional<int> unplugAfterTransfers;
};

struct RunEnd {
  uint16_t startResult = 0;  // SnxISP_StartISP
  bool done = false;
  bool progressOutOfRange = false;  // a polled progress outside 0 to 100
  uint16_t error = 0;
  bool ispMode = false;
  bool plugged = true;
  std::vector<uint8_t> memory;
  std::vector<uint32_t> codeOptions;
  std::vector<sim::TransferRecord> transfers;
};

class MatrixRunner {
 public:
  // A demo image (and for a variant-1 SN8F2267D a boot page) for the chip.
  MatrixRunner(std::string_view chip, uint8_t variant, const std::string& folder);
  ~MatrixRunner();
  MatrixRunner(const MatrixRunner&) = delete;
  MatrixRunner& operator=(const MatrixRunner&) = delete;

  RunEnd run(const CellFault& cellFault);

  // The bytes a run verifies, from 0: the chip row's checksum length (SN32:
  // its image size). Valid after a run.
  std::size_t verifiedBytes() const;

 private:
  void configureEngine(const sim::KeyboardConfig& keyboard);

  std::string chip_;
  uint8_t variant_;
  sim::DemoImage image_;
  std::string hexPath_;
  std::vector<uint8_t> bootPage_;
  platform::VirtualClock clock_;
};

}  // namespace faults
