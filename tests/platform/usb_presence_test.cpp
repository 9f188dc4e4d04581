#include "platform/usb/usb_presence.h"

#include <gtest/gtest.h>

#include "tests/platform/fake_hidraw/temporary_directory.h"

namespace {

using fake_hidraw::TemporaryDirectory;
using fake_hidraw::writeTextFile;

void addUsbDevice(const std::filesystem::path& sysfs, const std::string& name,
                  const std::string& vendor, const std::string& product,
                  const std::string& release) {
  const auto device = sysfs / "devices/pci0000:00/0000:00:14.0/usb1" / name;
  writeTextFile(device / "idVendor", vendor + "\n");
  writeTextFile(device / "idProduct", product + "\n");
  if (!release.empty()) writeTextFile(device / "bcdDevice", release + "\n");
  fake_hidraw::makeRelativeLink(device, sysfs / "bus/usb/devices" / name);
}

TEST(UsbPresence, ListsEveryDeviceWithItsFirstHardwareIdentifier) {
  TemporaryDirectory sysfs;
  addUsbDevice(sysfs.path(), "usb1", "1d6b", "0002", "0606");
  addUsbDevice(sysfs.path(), "1-1", "0c45", "7300", "0100");
  // An interface folder has no identifiers of its own and gives none.
  writeTextFile(sysfs.path() / "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/bInterfaceNumber",
                "00\n");
  fake_hidraw::makeRelativeLink(sysfs.path() / "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0",
                                sysfs.path() / "bus/usb/devices/1-1:1.0");
  // A device without a release number still has an identifier.
  addUsbDevice(sysfs.path(), "1-2", "046d", "c52b", "");

  EXPECT_EQ(platform::presentUsbHardwareIds(sysfs.path()),
            (std::vector<std::string>{"USB\\VID_0C45&PID_7300&REV_0100",
                                      "USB\\VID_046D&PID_C52B&REV_0000",
                                      "USB\\VID_1D6B&PID_0002&REV_0606"}));
}

TEST(UsbPresence, UnreadableOrMissingTreesGiveNoDevices) {
  TemporaryDirectory sysfs;
  EXPECT_TRUE(platform::presentUsbHardwareIds(sysfs.path()).empty());
  addUsbDevice(sysfs.path(), "1-1", "zz45", "7300", "0100");  // not hexadecimal
  EXPECT_TRUE(platform::presentUsbHardwareIds(sysfs.path()).empty());
}

}  // namespace
