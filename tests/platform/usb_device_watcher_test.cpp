#include "platform/usb/usb_device_watcher.h"

#include <gtest/gtest.h>

namespace {

// Arrivals cannot be made up here (only the kernel is believed); what the
// watcher must do on its own is start on the real socket and stop cleanly.
TEST(UsbDeviceWatcher, StartsOnTheKernelSocketAndStopsCleanly) {
  platform::UsbDeviceWatcher watcher;
  std::string error;
  ASSERT_TRUE(watcher.start([](const platform::UsbDeviceNotice&) {}, error)) << error;
  EXPECT_TRUE(watcher.running());
  watcher.stop();
  EXPECT_FALSE(watcher.running());
  watcher.stop();  // a second stop does nothing

  // It can be started again after a stop, and the destructor stops it.
  ASSERT_TRUE(watcher.start([](const platform::UsbDeviceNotice&) {}, error)) << error;
}

}  // namespace
