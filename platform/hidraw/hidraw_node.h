// What sysfs tells about one hidraw node: where its device node is, the
// identifiers of its HID device, its USB interface number and the version of
// the USB device it belongs to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_roots/system_roots.h"

namespace platform {

struct HidrawNode {
  std::string name;                 // "hidraw3"
  std::filesystem::path devNode;    // <dev>/hidraw3
  std::filesystem::path hidDevice;  // the HID device's sysfs folder
  uint32_t busType = 0;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;              // bcdDevice of the USB device, 0 elsewhere
  std::optional<uint8_t> interfaceNumber;  // USB interface number
  std::string instance;                    // the HID device's sequence number, lower-case hex
  std::optional<std::string> productName;  // USB product string, else the HID name
  std::string usbPort;                     // the USB device's port path ("1-1.3"); empty off USB
};

// Whether `name` is a hidraw node's name: "hidraw" and 1 to 9 digits.
bool isHidrawNodeName(std::string_view name);

// Names of the hidraw nodes under <sysfs>/class/hidraw, in node-number order.
std::vector<std::string> hidrawNodeNames(const SystemRoots& roots);

// The node's description; nullopt when the name is not a hidraw node name or
// sysfs does not describe it (no HID_ID in its HID device's uevent).
std::optional<HidrawNode> readHidrawNode(const SystemRoots& roots, const std::string& name);

// <sysfs>/class/hidraw/<name>/device/report_descriptor.
std::filesystem::path reportDescriptorFile(const SystemRoots& roots, const std::string& name);

}  // namespace platform
