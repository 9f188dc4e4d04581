// Watches USB devices arrive and leave, on a thread of its own that listens
// on the kernel's uevent netlink socket.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "platform/posix/unique_fd.h"
#include "platform/usb/usb_device_notice.h"

namespace platform {

class UsbDeviceWatcher {
 public:
  // Called on the watcher's thread for each arrival and removal.
  using Listener = std::function<void(const UsbDeviceNotice&)>;

  UsbDeviceWatcher() = default;
  UsbDeviceWatcher(const UsbDeviceWatcher&) = delete;
  UsbDeviceWatcher& operator=(const UsbDeviceWatcher&) = delete;
  ~UsbDeviceWatcher() { stop(); }

  // Opens the socket and starts the thread. On failure answers false and
  // leaves a message in `error` that names the socket and the reason.
  bool start(Listener listener, std::string& error);

  // Wakes the thread and waits for it to end; no listener call runs after
  // this returns. Does nothing when not started.
  void stop();

  bool running() const { return thread_.joinable(); }

 private:
  void run();

  Listener listener_;
  UniqueFd socket_;
  UniqueFd wake_;  // an eventfd that stop() signals
  std::thread thread_;
};

}  // namespace platform
