// Each device's result of the last run, in the order the worker programmed them. The worker adds
// an entry as a device ends; callers may read the entries counted so far at any time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "isp/device_table.h"

namespace isp {

struct DeviceResult {
  std::array<char, kDevicePathSize> path{};
  uint16_t errorCode = 0;  // 0: the device passed
};

class RunResults {
 public:
  // Before a run starts (no worker running).
  void clear();
  // By the worker, once per device.
  void add(const char* path, uint16_t errorCode);
  int32_t count() const;
  // nullptr for an index outside the entries counted so far.
  const DeviceResult* at(int32_t index) const;

 private:
  std::array<DeviceResult, kDeviceTableSize> entries_{};
  std::atomic<int32_t> count_{0};
};

RunResults& runResults();

}  // namespace isp
