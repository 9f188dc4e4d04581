// Watches USB devices arrive and leave, on a thread of its own: on Linux it
// listens on the kernel's uevent netlink socket, on Windows a message-only
// window receives the device notices of the USB device interface class.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/usb/usb_device_notice.h"

namespace platform {

class UsbDeviceWatcher {
 public:
  // Called on the watcher's thread for each arrival and removal.
  using Listener = std::function<void(const UsbDeviceNotice&)>;

  UsbDeviceWatcher();
  UsbDeviceWatcher(const UsbDeviceWatcher&) = delete;
  UsbDeviceWatcher& operator=(const UsbDeviceWatcher&) = delete;
  ~UsbDeviceWatcher();

  // Opens the system's source of notices and starts the thread. On failure
  // answers false and leaves a message in `error` that names the source and
  // the reason.
  bool start(Listener listener, std::string& error);

  // Wakes the thread and waits for it to end; no listener call runs after
  // this returns. Does nothing when not started.
  void stop();

  bool running() const { return thread_.joinable(); }

 private:
  // The source of notices and the way to wake its thread, in the system's
  // own form.
  struct Source;

  Listener listener_;
  std::unique_ptr<Source> source_;
  std::thread thread_;
};

}  // namespace platform
