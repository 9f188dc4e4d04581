/*
 * Finds hidraw nodes in sysfs and gathers the description of one from several places. A node name
 * is checked first, then its "device" link is resolved to the real folder of the HID device, and
 * the parent folders of that are read for USB details. The uevent text must supply the bus, vendor
 * and product, or there is no description. The other details are optional: the interface number
 * and product name fall back to uevent values when the USB folders do not give them.
 */
#include "platform/hidraw/hidraw_node.h"

#include <algorithm>
#include <system_error>

#include "platform/sysfs/sysfs_reader.h"
#include "platform/text/hex_number.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNodePrefix = "hidraw";
// Nine digits reach 999999999 at most, so the sum in nodeNumber cannot overflow 32 bits.
constexpr std::size_t kMaxNodeDigits = 9;

std::optional<uint32_t> nodeNumber(std::string_view name) {
  if (!name.starts_with(kNodePrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kNodePrefix.size());
  if (digits.empty() || digits.size() > kMaxNodeDigits) return std::nullopt;
  uint32_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<uint32_t>(c - '0');
  }
  return number;
}

fs::path classFolder(const SystemRoots& roots, const std::string& name) {
  return roots.sysfs / "class" / "hidraw" / name;
}

// HID_ID=0003:00000C45:00007300: bus, vendor and product.
bool readHidId(const std::map<std::string, std::string>& uevent, HidrawNode& node) {
  const auto found = uevent.find("HID_ID");
  if (found == uevent.end()) return false;
  const std::string& text = found->second;
  const std::size_t first = text.find(':');
  // Without a first colon the search starts at npos and finds nothing, so both positions are
  // missing and the text is refused.
  const std::size_t second = text.find(':', first == std::string::npos ? first : first + 1);
  if (first == std::string::npos || second == std::string::npos) return false;
  const auto bus = parseHex(std::string_view(text).substr(0, first), 8);
  const auto vendor = parseHex(std::string_view(text).substr(first + 1, second - first - 1), 8);
  const auto product = parseHex(std::string_view(text).substr(second + 1), 8);
  // The node is written only after every part has passed, so a refused HID_ID leaves it unchanged.
  // Vendor and product have eight digits in the text but must fit 16 bits: 00000C45 becomes
  // 0x0C45.
  if (!bus || !vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF) return false;
  node.busType = *bus;
  node.vendorId = static_cast<uint16_t>(*vendor);
  node.productId = static_cast<uint16_t>(*product);
  return true;
}

// HID_PHYS=usb-0000:00:14.0-1/input1: the interface number after "/input".
std::optional<uint8_t> interfaceFromPhys(const std::map<std::string, std::string>& uevent) {
  const auto found = uevent.find("HID_PHYS");
  if (found == uevent.end()) return std::nullopt;
  const std::size_t at = found->second.rfind("/input");
  if (at == std::string::npos) return std::nullopt;
  // Skips the six characters of "/input"; what follows must be digits to the end of the text.
  const std::string digits = found->second.substr(at + 6);
  const bool decimal =
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The limit of three digits, tested before the conversion, keeps std::stoi from throwing. "300"
  // gets past it and is refused by the range test below.
  if (digits.empty() || digits.size() > 3 || !decimal) return std::nullopt;
  const int number = std::stoi(digits);
  return number <= 255 ? std::optional<uint8_t>(static_cast<uint8_t>(number)) : std::nullopt;
}

// The HID device sits below its USB interface, which sits below the USB device.
void readUsbParents(HidrawNode& node) {
  const fs::path usbInterface = node.hidDevice.parent_path();
  const auto number = readAttribute(usbInterface / "bInterfaceNumber");
  // Without this attribute the parent is not taken for a USB interface, so the version stays 0 and
  // the product name stays unset for the caller to fill.
  if (!number) return;
  if (const auto value = parseHex(*number, 2)) node.interfaceNumber = static_cast<uint8_t>(*value);
  const fs::path usbDevice = usbInterface.parent_path();
  if (const auto bcd = readAttribute(usbDevice / "bcdDevice")) {
    node.versionNumber = static_cast<uint16_t>(parseHex(*bcd, 4).value_or(0));
  }
  if (auto product = readAttribute(usbDevice / "product")) node.productName = std::move(*product);
}

// "0003:0C45:7300.000A" -> "000a": unique for every HID device the kernel
// creates, so a path never outlives its device.
std::string sequenceOf(const fs::path& hidDevice) {
  std::string name = hidDevice.filename().string();
  const std::size_t dot = name.rfind('.');
  std::string sequence = dot == std::string::npos ? "" : name.substr(dot + 1);
  // A name with no dot, or with something other than hex after it, gives an empty instance, and
  // hidrawInterfacePath then leaves out the "&" part.
  if (!parseHex(sequence, 8)) return "";
  std::transform(sequence.begin(), sequence.end(), sequence.begin(), [](char c) {
    return (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return sequence;
}

}  // namespace

bool isHidrawNodeName(std::string_view name) {
  return nodeNumber(name).has_value();
}

std::vector<std::string> hidrawNodeNames(const SystemRoots& roots) {
  std::vector<std::pair<uint32_t, std::string>> found;
  std::error_code error;
  // A missing folder gives an empty list. An error on the way ends the loop, and the names found
  // so far are still returned.
  for (fs::directory_iterator it(roots.sysfs / "class" / "hidraw", error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (const auto number = nodeNumber(name)) found.emplace_back(*number, std::move(name));
  }
  // Sorting on the number first puts hidraw2 before hidraw10, which sorting by text would not.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& entry : found) names.push_back(std::move(entry.second));
  return names;
}

std::optional<HidrawNode> readHidrawNode(const SystemRoots& roots, const std::string& name) {
  // The name becomes part of the paths below, so it is checked before they are built.
  if (!nodeNumber(name)) return std::nullopt;
  HidrawNode node;
  node.name = name;
  node.devNode = roots.dev / name;
  std::error_code error;
  // The link has to be resolved here: parent_path only cuts the text, and on the unresolved path
  // it would lead back into the class folder instead of up the device tree.
  node.hidDevice = fs::canonical(classFolder(roots, name) / "device", error);
  if (error) return std::nullopt;
  // The HID device sits under its USB interface ("1-1.3:1.0"), whose name
  // starts with the port of its device.
  const std::string usbInterface = node.hidDevice.parent_path().filename().string();
  // "1-1.3:1.0" gives "1-1.3"; a folder name with no colon, or with nothing before it, leaves the
  // port empty.
  if (const std::size_t colon = usbInterface.find(':'); colon != std::string::npos && colon > 0)
    node.usbPort = usbInterface.substr(0, colon);
  const auto ueventText = readAttribute(node.hidDevice / "uevent");
  if (!ueventText) return std::nullopt;
  const auto uevent = parseKeyValueLines(*ueventText);
  if (!readHidId(uevent, node)) return std::nullopt;
  readUsbParents(node);
  // The number from bInterfaceNumber wins; HID_PHYS is asked only when that gave none.
  if (!node.interfaceNumber) node.interfaceNumber = interfaceFromPhys(uevent);
  if (!node.productName) {
    if (const auto hidName = uevent.find("HID_NAME"); hidName != uevent.end()) {
      node.productName = hidName->second;
    }
  }
  node.instance = sequenceOf(node.hidDevice);
  return node;
}

fs::path reportDescriptorFile(const SystemRoots& roots, const std::string& name) {
  return classFolder(roots, name) / "device" / "report_descriptor";
}

}  // namespace platform
