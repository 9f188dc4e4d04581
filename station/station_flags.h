// The station's flags and item index. Each is one word, written by one side
// at a time (the window thread or the run thread), read by the other.
#pragma once

#include <atomic>
#include <cstdint>

namespace station {

struct StationFlags {
  std::atomic<bool> bTestRunning{false};
  std::atomic<bool> bTestDIRuriveBusy{false};
  std::atomic<bool> bTestUSBBusy{false};
  std::atomic<bool> bTestUSBDone{false};
  std::atomic<bool> bPlugOutInTest{false};
  std::atomic<int> itemIndex{0};
};

}  // namespace station
