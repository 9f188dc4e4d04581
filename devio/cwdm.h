// A driver device handle with a control request in overlapped form and an
// orderly stop of the watcher thread that would serve it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "devio/device_control.h"
#include "diag/trace_ring.h"

namespace devio {

// cWDM: a driver device handle with overlapped control requests.
class cWDM {
 public:
  // Asks the driver to release the watcher's waiting request.
  static constexpr uint32_t kReleaseWatcherCode = 0x222C04;

  cWDM() = default;
  cWDM(const cWDM&) = delete;
  cWDM& operator=(const cWDM&) = delete;
  virtual ~cWDM();

  // Issues `controlCode` to `device` and waits for it if it is pending;
  // false when the request failed without being pending. With no device it
  // only traces and answers true.
  bool sf_DeviceIoControl(DeviceControl* device, uint32_t controlCode, void* output,
                          uint32_t outputSize, uint32_t* bytesReturned);
  // Releases the watcher and the device; does nothing more when no device is open.
  void Close();

  // Runs `loop` on the watcher thread; it should return once `run` is false.
  void startWatcher(std::function<void(const std::atomic<bool>& run)> loop);

  std::unique_ptr<DeviceControl> m_hDeviceUSB;
  std::thread gThread;
  std::atomic<bool> bThreadRun{false};
  diag::TraceRing* traceList = nullptr;
  uint32_t notificationMessage = 0;
  uint32_t notificationCode = 0;

 private:
  void stopWatcher();

  std::atomic<int> watcherThreadId_{0};
};

// The kernel's identifier of the calling thread, as trace lines show it.
int currentThreadId();

}  // namespace devio
