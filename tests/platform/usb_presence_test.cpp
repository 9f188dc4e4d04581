/*
 * Builds a small sysfs tree of USB devices in a temporary folder and checks the Windows-style
 * hardware identifiers that presentUsbHardwareIds derives from it. Interface folders, a missing
 * release number, a missing tree and an unreadable vendor ID are covered as well.
 */
#include "platform/usb/usb_presence.h"

#include <gtest/gtest.h>

#include "tests/platform/fake_hidraw/sysfs_files.h"
#include "temporary_folder.h"

namespace {

using test_support::TemporaryFolder;
using fake_hidraw::writeTextFile;

// Mirrors sysfs, where the real folder lies under devices and bus/usb/devices holds only a link to
// it. An empty release leaves bcdDevice out altogether, which must read as REV_0000.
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
  TemporaryFolder sysfs;
  addUsbDevice(sysfs.fsPath(), "usb1", "1d6b", "0002", "0606");
  addUsbDevice(sysfs.fsPath(), "1-1", "0c45", "7300", "0100");
  // An interface folder has no identifiers of its own and gives none.
  writeTextFile(sysfs.fsPath() / "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/bInterfaceNumber",
                "00\n");
  fake_hidraw::makeRelativeLink(sysfs.fsPath() / "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0",
                                sysfs.fsPath() / "bus/usb/devices/1-1:1.0");
  // A device without a release number still has an identifier.
  addUsbDevice(sysfs.fsPath(), "1-2", "046d", "c52b", "");

  // The order follows the names 1-1, 1-2 and usb1, neither the order of creation nor that of the
  // identifiers.
  EXPECT_EQ(platform::presentUsbHardwareIds(sysfs.fsPath()),
            (std::vector<std::string>{"USB\\VID_0C45&PID_7300&REV_0100",
                                      "USB\\VID_046D&PID_C52B&REV_0000",
                                      "USB\\VID_1D6B&PID_0002&REV_0606"}));
}

TEST(UsbPresence, UnreadableOrMissingTreesGiveNoDevices) {
  TemporaryFolder sysfs;
  EXPECT_TRUE(platform::presentUsbHardwareIds(sysfs.fsPath()).empty());
  // The other attributes are valid, so the vendor ID alone causes the device to be left out.
  addUsbDevice(sysfs.fsPath(), "1-1", "zz45", "7300", "0100");  // not hexadecimal
  EXPECT_TRUE(platform::presentUsbHardwareIds(sysfs.fsPath()).empty());
}

}  // namespace
