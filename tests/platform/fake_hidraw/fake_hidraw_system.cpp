/*
 * Imitates hidraw devices in two halves that must agree: a sysfs tree of files and links, and
 * nodes served over FUSE. The constructor makes the folders before it starts the server on the dev
 * folder. Plugging writes the sysfs entries and then adds the node; unplugging follows the class
 * link back to the entries, removes them and then the node. Both halves use the same node name.
 */
#include "tests/platform/fake_hidraw/fake_hidraw_system.h"

#include <cstdio>

namespace fake_hidraw {
namespace {

namespace fs = std::filesystem;

// Pads with zeros to at least `digits` and never shortens: 0x0C45 in 4 digits is "0c45", or "0C45"
// in upper case.
std::string hex(unsigned value, int digits, bool upper) {
  char text[16];
  std::snprintf(text, sizeof text, upper ? "%0*X" : "%0*x", digits, value);
  return text;
}

// The sysfs layout of a USB HID interface:
//   devices/.../usb1/<port>                        USB device (idVendor, bcdDevice, ...)
//   devices/.../usb1/<port>/<port>:1.<mi>          USB interface (bInterfaceNumber)
//     .../0003:VVVV:PPPP.SSSS                       HID device (uevent, report_descriptor)
//     .../0003:VVVV:PPPP.SSSS/hidraw/hidrawN        hidraw class device, "device" links up
//   class/hidraw/hidrawN -> the class device
void writeSysfsEntries(const fs::path& sysfs, const FakeHidInterface& interface,
                       uint32_t sequence) {
  const fs::path usbDevice = sysfs / "devices/pci0000:00/0000:00:14.0/usb1" / interface.usbPort;
  writeTextFile(usbDevice / "idVendor", hex(interface.vendorId, 4, false) + "\n");
  writeTextFile(usbDevice / "idProduct", hex(interface.productId, 4, false) + "\n");
  writeTextFile(usbDevice / "bcdDevice", hex(interface.version, 4, false) + "\n");
  writeTextFile(usbDevice / "product", interface.productName + "\n");

  const std::string interfaceName =
      interface.usbPort + ":1." + std::to_string(interface.interfaceNumber);
  const fs::path usbInterface = usbDevice / interfaceName;
  writeTextFile(usbInterface / "bInterfaceNumber", hex(interface.interfaceNumber, 2, false) + "\n");

  const std::string hidName = "0003:" + hex(interface.vendorId, 4, true) + ":" +
                              hex(interface.productId, 4, true) + "." + hex(sequence, 4, true);
  const fs::path hidDevice = usbInterface / hidName;
  // HID_ID has eight digits per identifier, hence the "0000" before each four. HID_PHYS takes the
  // port after its dash: "1-1.3" on interface 0 gives usb-0000:00:14.0-1.3/input0.
  writeTextFile(hidDevice / "uevent",
                "DRIVER=hid-generic\nHID_ID=0003:0000" + hex(interface.vendorId, 4, true) +
                    ":0000" + hex(interface.productId, 4, true) +
                    "\nHID_NAME=" + interface.productName + "\nHID_PHYS=usb-0000:00:14.0-" +
                    interface.usbPort.substr(interface.usbPort.find('-') + 1) + "/input" +
                    std::to_string(interface.interfaceNumber) + "\nHID_UNIQ=\n");
  writeBinaryFile(hidDevice / "report_descriptor", interface.reportDescriptor);

  const std::string node = nodeName(interface.node);
  const fs::path classDevice = hidDevice / "hidraw" / node;
  writeTextFile(classDevice / "uevent",
                "MAJOR=243\nMINOR=" + std::to_string(interface.node) + "\nDEVNAME=" + node + "\n");
  makeRelativeLink(hidDevice, classDevice / "device");
  const fs::path classLink = sysfs / "class/hidraw" / node;
  // Clears the link of an earlier plug of the same node number; remove does nothing when there is
  // none.
  fs::remove(classLink);
  makeRelativeLink(classDevice, classLink);
  makeRelativeLink(usbDevice, sysfs / "bus/usb/devices" / interface.usbPort);
}

}  // namespace

std::string nodeName(unsigned node) {
  return "hidraw" + std::to_string(node);
}

FakeHidrawSystem::FakeHidrawSystem() {
  fs::create_directories(roots().sysfs / "class/hidraw");
  fs::create_directories(roots().sysfs / "bus/usb/devices");
  fs::create_directories(roots().dev);
  server_ = std::make_unique<FuseHidrawServer>(roots().dev);
}

void FakeHidrawSystem::plug(const FakeHidInterface& interface) {
  const fs::path sysfs = roots().sysfs;
  const fs::path busLink = sysfs / "bus/usb/devices" / interface.usbPort;
  // Unplugging leaves this link in place, and interfaces on the same port share it, so it may
  // exist from an earlier plug.
  if (fs::is_symlink(busLink)) fs::remove(busLink);
  // Every plug takes a new sequence number, so a device plugged again gets a different HID folder
  // name.
  writeSysfsEntries(sysfs, interface, nextSequence_++);
  server_->addNode({nodeName(interface.node), 3, interface.vendorId, interface.productId,
                    interface.reportDescriptor, interface.refuseOpen, interface.device});
}

void FakeHidrawSystem::unplug(unsigned node) {
  const std::string name = nodeName(node);
  const fs::path classLink = roots().sysfs / "class/hidraw" / name;
  // The link has to be resolved before it is removed, as it is the way to the device's folder. On
  // failure canonical returns an empty path, whose parents are empty too.
  std::error_code error;
  // class/hidraw/hidrawN -> <interface>/<hid device>/hidraw/hidrawN
  const fs::path hidDevice = fs::canonical(classLink, error).parent_path().parent_path();
  fs::remove(classLink, error);
  // An unknown node leaves the path empty and nothing is deleted. Otherwise only the HID device's
  // folder goes; the USB device and interface folders above it stay.
  if (!hidDevice.empty()) fs::remove_all(hidDevice, error);
  server_->removeNode(name);
}

}  // namespace fake_hidraw
