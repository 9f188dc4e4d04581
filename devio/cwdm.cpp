/*
 * Sends control requests to a device and runs one watcher thread beside them. A request that does
 * not finish at once is waited for, so callers see it as a blocking call. startWatcher runs the
 * caller's loop on gThread and hands it bThreadRun, which the loop must keep checking. Close sends
 * the release request, clears the flag, joins the thread and only then lets the device go.
 */
#include "devio/cwdm.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <future>

#include "devio/trace_target.h"

namespace devio {

int currentThreadId() {
#ifdef _WIN32
  return static_cast<int>(::GetCurrentThreadId());
#else
  return static_cast<int>(::gettid());
#endif
}

cWDM::~cWDM() {
  traceTo(traceList, "WDM::~cWDM(): call this->Close()");
  Close();
  // Close leaves a watcher running when no device is open; it must not outlive us.
  stopWatcher();
}

// Returns false only when the device reports that the request failed to start. A null device is no
// error: nothing is sent, the result is true and `bytesReturned` is left as it was.
bool cWDM::sf_DeviceIoControl(DeviceControl* device, uint32_t controlCode, void* output,
                              uint32_t outputSize, uint32_t* bytesReturned) {
  const int thread = currentThreadId();
  traceTo(traceList, "--------------------");
  traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: start", thread);
  bool result = true;
  if (device != nullptr) {
    uint32_t localCount = 0;
    // Lets both completion paths store a count even when the caller passes null for it.
    uint32_t& count = bytesReturned != nullptr ? *bytesReturned : localCount;
    traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: call DeviceIoControl()", thread);
    const DeviceControl::Outcome outcome =
        device->begin(controlCode, {static_cast<uint8_t*>(output), outputSize});
    if (outcome.start == DeviceControl::Start::Completed) {
      count = outcome.bytesReturned;
      traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: call DeviceIoControl() return TRUE",
              thread);
      traceTo(traceList, "^^^^^^^^^^");
    } else {
      traceTo(traceList,
              "WDM::sf_DeviceIoControl()[Thread=%d]: call DeviceIoControl() return FALSE", thread);
      traceTo(traceList, "^^^^^^^^^^");
      traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: 1 bRet=%d", thread, 1);
      traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: GetLastError()=%d", thread,
              outcome.error);
      traceTo(traceList, "^^^^^^^^^^");
      if (outcome.start == DeviceControl::Start::Failed) {
        traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: 3 bRet=%d", thread, 1);
        result = false;
      } else {
        traceTo(traceList,
                "WDM::sf_DeviceIoControl()[Thread=%d]: 2-1 bRet=%d: before call "
                "GetOverlappedResult()",
                thread, 1);
        // Reached when the start was neither Completed nor Failed. Blocks until the request ends;
        // only the byte count is taken from it, and the result stays true.
        count = device->waitForCompletion();
        traceTo(traceList,
                "WDM::sf_DeviceIoControl()[Thread=%d]: 2-2 bRet=%d: after call "
                "GetOverlappedResult()",
                thread, 1);
      }
      traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: 4 bRet=%d", thread, result);
    }
    traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: 5 bRet=%d", thread, result);
  }
  traceTo(traceList, "WDM::sf_DeviceIoControl()[Thread=%d]: end", thread);
  traceTo(traceList, "--------------------");
  return result;
}

void cWDM::Close() {
  traceTo(traceList, "Enter WDM::Close(), Thread id = %d", currentThreadId());
  // Makes a second call harmless, since the first one resets the pointer.
  if (!m_hDeviceUSB) return;
  traceTo(traceList, "WDM::Close(), Wait until the thread terminates.");
  std::array<uint8_t, 2> output{};
  // Has to go out while the device is still held. The result is not looked at, so closing goes on
  // even if the request fails.
  sf_DeviceIoControl(m_hDeviceUSB.get(), kReleaseWatcherCode, output.data(), output.size(),
                     nullptr);
  if (gThread.joinable()) {
    traceTo(traceList, "WDM::Close(), Thread id = %d", watcherThreadId_.load());
    traceTo(traceList, "WDM::Close(): Reset bThreadRun = FALSE");
  }
  bThreadRun = false;
  if (gThread.joinable()) {
    traceTo(traceList, "WDM::Close(): Release gThread");
    stopWatcher();
  }
  traceTo(traceList, "WDM::Close(): Release m_hDeviceUSB");
  // Comes after the join, so a loop that still uses the device never finds it gone.
  m_hDeviceUSB.reset();
  traceTo(traceList, "WDM::Close() Complete");
}

void cWDM::startWatcher(std::function<void(const std::atomic<bool>& run)> loop) {
  // The old thread must be joined before gThread is assigned, because assigning over a joinable
  // std::thread ends the program. It must also come before the flag is set again, or the old loop
  // could miss its signal to stop.
  stopWatcher();
  bThreadRun = true;
  // The thread owns the promise: set_value may still be inside the promise
  // when get() below returns, so the promise must not live on this frame.
  std::promise<int> started;
  std::future<int> threadId = started.get_future();
  // The promise can only be moved, hence the move captures; `mutable` is needed because set_value
  // changes it.
  gThread = std::thread([this, started = std::move(started), loop = std::move(loop)]() mutable {
    started.set_value(currentThreadId());
    loop(bThreadRun);
  });
  // Waits until the new thread has reported its id, so the id is known once this returns; the loop
  // may already be running by then.
  watcherThreadId_ = threadId.get();
}

// Joined rather than let go: a watcher left running would use this object after it is gone.
void cWDM::stopWatcher() {
  // The flag goes down before the join, which blocks until the loop returns. The watcher must not
  // call this itself, as a thread cannot join itself. With no watcher running it only resets the
  // flag and the id.
  bThreadRun = false;
  if (gThread.joinable()) gThread.join();
  watcherThreadId_ = 0;
}

}  // namespace devio
