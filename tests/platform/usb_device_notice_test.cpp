/*
 * Checks how kernel uevent messages about USB devices become arrival and removal notices. Recorded
 * messages go to parseUsbUevent as raw bytes, and altered copies of them must give no notice. In
 * the other direction, noticeDevice reads the identifiers and the port back out of a notice's
 * name. The last test passes one message through usbNoticeFromDatagram with two sender numbers, of
 * which only 0 is accepted.
 */
#include "platform/usb/usb_device_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::parseUsbUevent;
using platform::UsbDeviceEvent;
using namespace std::string_literals;

// Passes the full length, because the fields are separated by NUL bytes and a C string would end
// after the header. The span does not own the text, so the message must outlive it.
std::span<const char> bytes(const std::string& message) {
  return {message.data(), message.size()};
}

// Recorded from the kernel: a keyboard at port 1-1.4 of bus 1 and its first interface.
const std::string kDeviceAdd =
    "add@/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4\0"
    "ACTION=add\0DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4\0SUBSYSTEM=usb\0"
    "MAJOR=189\0MINOR=5\0DEVNAME=bus/usb/001/006\0DEVTYPE=usb_device\0PRODUCT=c45/7300/100\0"
    "TYPE=0/0/0\0BUSNUM=001\0DEVNUM=006\0SEQNUM=5021\0"s;
// The s suffix keeps the embedded NULs; without it the string would stop at the first one. The
// message still carries PRODUCT and DEVPATH, so the name can be built from it alone once the
// device is gone.
const std::string kDeviceRemove =
    "remove@/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4\0"
    "ACTION=remove\0DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4\0SUBSYSTEM=usb\0"
    "MAJOR=189\0MINOR=5\0DEVNAME=bus/usb/001/006\0DEVTYPE=usb_device\0PRODUCT=c45/7300/100\0"
    "TYPE=0/0/0\0BUSNUM=001\0DEVNUM=006\0SEQNUM=5040\0"s;
// Shares the subsystem, action and PRODUCT of the device message, so DEVTYPE is what marks it as
// an interface.
const std::string kInterfaceAdd =
    "add@/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4/1-1.4:1.1\0"
    "ACTION=add\0DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4/1-1.4:1.1\0"
    "SUBSYSTEM=usb\0DEVTYPE=usb_interface\0PRODUCT=c45/7300/100\0TYPE=0/0/0\0INTERFACE=3/0/0\0"
    "MODALIAS=usb:v0C45p7300d0100dc00dsc00dp00ic03isc00ip00in01\0SEQNUM=5023\0"s;
const std::string kHidrawAdd =
    "add@/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4/1-1.4:1.1/0003:0C45:7300.0007/hidraw/"
    "hidraw3\0ACTION=add\0DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4/1-1.4:1.1/"
    "0003:0C45:7300.0007/hidraw/hidraw3\0SUBSYSTEM=hidraw\0MAJOR=243\0MINOR=3\0DEVNAME=hidraw3\0"
    "SEQNUM=5026\0"s;

// The vendor "c45" from PRODUCT is padded to four upper-case digits, and the port 1-1.4 is the
// last part of DEVPATH.
constexpr const char* kName =
    "\\\\?\\USB#VID_0C45&PID_7300#1-1.4#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

TEST(UsbUevent, ArrivalAndRemovalOfAUsbDeviceNameTheSameDeviceInterface) {
  const auto arrival = parseUsbUevent(bytes(kDeviceAdd));
  ASSERT_TRUE(arrival);
  EXPECT_EQ(arrival->event, UsbDeviceEvent::Arrival);
  EXPECT_EQ(arrival->deviceInterfaceName, kName);

  const auto removal = parseUsbUevent(bytes(kDeviceRemove));
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->event, UsbDeviceEvent::Removal);
  EXPECT_EQ(removal->deviceInterfaceName, kName);
}

// A gang station reads the port (and identifiers) back from a notice's name.
TEST(UsbUevent, ANoticeNamesItsDeviceAndPort) {
  const auto device = platform::noticeDevice(
      platform::usbDeviceNotice(UsbDeviceEvent::Removal, 0x0C45, 0x7300, "3-1.4.2"));
  ASSERT_TRUE(device);
  EXPECT_EQ(device->vendorId, 0x0C45);
  EXPECT_EQ(device->productId, 0x7300);
  EXPECT_EQ(device->instance, "3-1.4.2");
  // The refused names are an empty one, one with an empty port, one without a product ID, one with
  // a fifth character after the product ID, and one that ends after the port.
  for (const char* name :
       {"", "\\\\?\\USB#VID_0C45&PID_7300##{x}", "\\\\?\\USB#VID_0C45#1-1#{x}",
        "\\\\?\\USB#VID_0C45&PID_7300X#1-1#{x}", "\\\\?\\USB#VID_0C45&PID_7300#1-1"}) {
    EXPECT_FALSE(platform::noticeDevice({UsbDeviceEvent::Arrival, name})) << name;
  }
}

TEST(UsbUevent, OnlyWholeUsbDevicesAreReported) {
  // Interfaces, other subsystems and actions other than add and remove.
  std::string bind = kDeviceAdd;
  // The header and the ACTION field are both changed, so the message agrees with itself and is
  // refused for its action, not for a mismatch.
  bind.replace(0, 3, "bind");
  bind.replace(bind.find("ACTION=add"), 10, "ACTION=bind");
  for (const std::string& message : {kInterfaceAdd, kHidrawAdd, bind}) {
    EXPECT_FALSE(parseUsbUevent(bytes(message)));
  }
}

TEST(UsbUevent, MalformedMessagesAreIgnored) {
  // Changes the first occurrence only. If the field is not found, replace throws
  // std::out_of_range, so a mistyped row fails the test instead of passing an unchanged message.
  const auto replaced = [](std::string from, const std::string& field, const std::string& with) {
    from.replace(from.find(field), field.size(), with);
    return from;
  };
  // The vendor 10c45 does not fit in 16 bits; cut down to 16 it would become 0x0C45 and look like
  // the real keyboard. The row with '#' includes the NUL and SUBSYSTEM in its search text so that
  // it hits the end of DEVPATH and not the header.
  const std::string cases[] = {
      ""s,
      "add@/devices/x"s,                                          // no fields, no terminator
      "libudev\0\xfe\xed\xca\xfe\0ACTION=add\0SUBSYSTEM=usb\0"s,  // udev's own broadcast
      replaced(kDeviceAdd, "add@", "add "),                       // header without '@'
      replaced(kDeviceAdd, "TYPE=0/0/0", "TYPE"),                 // field without '='
      replaced(kDeviceAdd, "PRODUCT=c45/7300/100", "PRODUCT=zz/7300/100"),
      replaced(kDeviceAdd, "PRODUCT=c45/7300/100", "PRODUCT=10c45/7300/100"),
      replaced(kDeviceAdd, "PRODUCT=c45/7300/100", "PRODUCT=c45/7300"),
      replaced(kDeviceAdd, "/1-1.4\0SUBSYSTEM"s, "/1#4\0SUBSYSTEM"s),  // '#' in the name
      replaced(kDeviceAdd, "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4", "X=y"),
  };
  for (const std::string& message : cases) {
    EXPECT_FALSE(parseUsbUevent(bytes(message))) << message;
  }
}

TEST(UsbUevent, OnlyTheKernelIsBelieved) {
  // The second argument is the sender's netlink port, which is 0 for the kernel. The same bytes
  // sent from 4242 give no notice.
  EXPECT_TRUE(platform::usbNoticeFromDatagram(bytes(kDeviceAdd), 0));
  EXPECT_FALSE(platform::usbNoticeFromDatagram(bytes(kDeviceAdd), 4242));
}

}  // namespace
