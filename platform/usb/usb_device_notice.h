// Arrival and removal of USB devices, read on Linux from the kernel's uevent
// messages (on Windows the system names them itself:
// platform/windows/device_change_notice.h).
//
// Each notice names the device interface the way Windows names members of
// the USB device interface class:
//   \\?\USB#VID_0C45&PID_7300#1-1.4#{a5dcbf10-6530-11d2-901f-00c04fb951ed}
// where on Linux the instance part is the kernel's name for the device (bus
// and port path), the same in the arrival and the removal of one device.
// Only whole devices are reported, not their interfaces, as on Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class UsbDeviceEvent { Arrival, Removal };

struct UsbDeviceNotice {
  UsbDeviceEvent event = UsbDeviceEvent::Arrival;
  std::string deviceInterfaceName;
};

// The notice for a device, named as above; `instance` is the kernel's name.
UsbDeviceNotice usbDeviceNotice(UsbDeviceEvent event, uint16_t vendorId, uint16_t productId,
                                std::string_view instance);

// The device a notice names, read back from its name: identifiers and the
// kernel's name of the device (its port path); nullopt for other names.
struct NoticeDevice {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string instance;
};
std::optional<NoticeDevice> noticeDevice(const UsbDeviceNotice& notice);

// One uevent datagram ("add@/devices/...\0ACTION=add\0..."). nullopt for
// messages of other subsystems, device types or actions, and for malformed
// ones.
std::optional<UsbDeviceNotice> parseUsbUevent(std::span<const char> message);

// A datagram from the uevent socket: only the kernel (sender port 0) is
// believed; anything a process sent is dropped.
std::optional<UsbDeviceNotice> usbNoticeFromDatagram(std::span<const char> message,
                                                     uint32_t senderPort);

}  // namespace platform
