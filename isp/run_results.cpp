#include "isp/run_results.h"

#include <cstring>

#include "isp/snxisp.h"

namespace isp {

void RunResults::clear() {
  count_.store(0, std::memory_order_relaxed);
  entries_ = {};
}

void RunResults::add(const char* path, uint16_t errorCode) {
  const int32_t index = count_.load(std::memory_order_relaxed);
  if (index >= static_cast<int32_t>(entries_.size())) return;
  DeviceResult& entry = entries_[static_cast<std::size_t>(index)];
  std::strncpy(entry.path.data(), path, entry.path.size() - 1);
  entry.errorCode = errorCode;
  // Release: a reader that sees the new count sees the entry whole.
  count_.store(index + 1, std::memory_order_release);
}

int32_t RunResults::count() const {
  return count_.load(std::memory_order_acquire);
}

const DeviceResult* RunResults::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

RunResults& runResults() {
  // Never destroyed, like the context: a worker may still write at process end.
  static RunResults& results = *new RunResults;
  return results;
}

}  // namespace isp

extern "C" {

int32_t SnxISP_GetRunDeviceCount(void) {
  return isp::runResults().count();
}

const char* SnxISP_GetRunDevicePath(int32_t index) {
  const isp::DeviceResult* entry = isp::runResults().at(index);
  return entry != nullptr ? entry->path.data() : "";
}

uint16_t SnxISP_GetRunDeviceError(int32_t index) {
  const isp::DeviceResult* entry = isp::runResults().at(index);
  return entry != nullptr ? entry->errorCode : SNXISP_NO_DEVICE_RESULT;
}

}  // extern "C"
