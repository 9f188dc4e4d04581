/*
 * Turns kernel uevent messages about USB devices into notices named in the style of Windows device
 * interfaces, and reads such names back. A datagram passes the sender check, is split into fields,
 * filtered by subsystem, device type and action, and then composed into a name by usbDeviceNotice.
 * noticeDevice takes that name apart again, so the two must agree on its layout. No state is kept
 * between calls.
 */
#include "platform/usb/usb_device_notice.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

#include "platform/text/hex_number.h"

namespace platform {
namespace {

constexpr std::string_view kUsbDeviceClass = "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
constexpr std::size_t kMaxMessage = 8192;

// The fields after the "ACTION@DEVPATH" header; nullopt when one has no "=".
std::optional<std::map<std::string_view, std::string_view>> fields(std::string_view message) {
  // Keys and values are views into the message, so the map may be used only as long as the
  // message's bytes exist.
  std::map<std::string_view, std::string_view> values;
  const std::size_t headerEnd = message.find('\0');
  if (headerEnd == std::string_view::npos) return std::nullopt;
  const std::string_view header = message.substr(0, headerEnd);
  if (header.find('@') == std::string_view::npos) return std::nullopt;
  std::string_view rest = message.substr(headerEnd + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    const std::string_view field = rest.substr(0, end);
    // Two zero bytes in a row give an empty field, which is skipped; a field without a key, such
    // as "=x", rejects the whole message.
    if (!field.empty()) {
      const std::size_t equals = field.find('=');
      if (equals == std::string_view::npos || equals == 0) return std::nullopt;
      values.emplace(field.substr(0, equals), field.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return values;
}

// A missing key reads as an empty value. parseUsbUevent relies on this: an empty value fails each
// of its checks, so a message lacking a needed field is refused.
std::string_view valueOf(const std::map<std::string_view, std::string_view>& values,
                         std::string_view key) {
  const auto found = values.find(key);
  return found == values.end() ? std::string_view() : found->second;
}

// PRODUCT=c45/7300/100: vendor, product and release, hexadecimal.
bool parseProduct(std::string_view text, uint32_t& vendor, uint32_t& product) {
  const std::size_t first = text.find('/');
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find('/', first + 1);
  if (second == std::string_view::npos) return false;
  // The limit of four digits keeps both numbers within 16 bits, so the casts in parseUsbUevent
  // lose nothing.
  const auto v = parseHex(text.substr(0, first), 4);
  const auto p = parseHex(text.substr(first + 1, second - first - 1), 4);
  // The release is checked for its form but not kept: "c45/7300/100" gives 0x0C45 and 0x7300,
  // while "c45/7300" is refused.
  if (!v || !p || !parseHex(text.substr(second + 1), 4)) return false;
  vendor = *v;
  product = *p;
  return true;
}

// The kernel's device name, the last part of DEVPATH ("1-1.4").
std::optional<std::string_view> instanceOf(std::string_view devicePath) {
  const std::size_t slash = devicePath.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? devicePath : devicePath.substr(slash + 1);
  // "#" must stay out of this set, because it separates the parts of the notice's name.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '.' || c == ':' || c == '_';
  });
  if (name.empty() || name.size() > 64 || !plain) return std::nullopt;
  return name;
}

}  // namespace

std::optional<UsbDeviceNotice> parseUsbUevent(std::span<const char> message) {
  if (message.empty() || message.size() > kMaxMessage) return std::nullopt;
  const auto values = fields(std::string_view(message.data(), message.size()));
  if (!values) return std::nullopt;
  // The kernel also reports each interface of a device, with another DEVTYPE. Those messages are
  // dropped here, so they add no notices of their own.
  if (valueOf(*values, "SUBSYSTEM") != "usb" || valueOf(*values, "DEVTYPE") != "usb_device") {
    return std::nullopt;
  }
  UsbDeviceNotice notice;
  const std::string_view action = valueOf(*values, "ACTION");
  if (action == "add") {
    notice.event = UsbDeviceEvent::Arrival;
  } else if (action == "remove") {
    notice.event = UsbDeviceEvent::Removal;
  } else {
    // Other actions, such as "change" or "bind", are neither an arrival nor a removal and give no
    // notice.
    return std::nullopt;
  }
  uint32_t vendor = 0;
  uint32_t product = 0;
  if (!parseProduct(valueOf(*values, "PRODUCT"), vendor, product)) return std::nullopt;
  const auto instance = instanceOf(valueOf(*values, "DEVPATH"));
  if (!instance) return std::nullopt;

  return usbDeviceNotice(notice.event, static_cast<uint16_t>(vendor), static_cast<uint16_t>(product), *instance);
}

// The instance is put into the name as given. A caller other than parseUsbUevent must keep it
// non-empty and free of "#", or noticeDevice will not give the same instance back.
UsbDeviceNotice usbDeviceNotice(UsbDeviceEvent event, uint16_t vendorId, uint16_t productId,
                                std::string_view instance) {
  // Sixteen-bit numbers print as exactly four digits, so the text takes 17 characters and the end.
  char identifiers[32];
  std::snprintf(identifiers, sizeof identifiers, "VID_%04X&PID_%04X", vendorId, productId);
  return {event, "\\\\?\\USB#" + std::string(identifiers) + "#" + std::string(instance) + "#" +
                     std::string(kUsbDeviceClass)};
}

std::optional<NoticeDevice> noticeDevice(const UsbDeviceNotice& notice) {
  // \\?\USB#VID_0C45&PID_7300#1-1.4#{class}
  const std::string& name = notice.deviceInterfaceName;
  const std::size_t first = name.find('#');
  // A failed search is passed on as npos. Searching from npos + 1 would wrap to 0 and find the
  // first "#" again.
  const std::size_t second = first == std::string::npos ? first : name.find('#', first + 1);
  const std::size_t third = second == std::string::npos ? second : name.find('#', second + 1);
  // In the example above the marks are at 7, 25 and 31, so the instance is the five characters
  // from 26. Adjacent second and third marks mean an empty instance, which is refused.
  if (third == std::string::npos || third == second + 1) return std::nullopt;
  unsigned vendorId = 0;
  unsigned productId = 0;
  int consumed = 0;
  const std::string identifiers = name.substr(first + 1, second - first - 1);
  // The one-letter sets accept either case, and their matches are not stored, so only the two
  // numbers count towards the result of 2. %n is not counted either; it records how far the match
  // went. "VID_0C45&PID_7300&MI_00" matches 17 of its 23 characters and is refused by the length
  // comparison.
  if (std::sscanf(identifiers.c_str(), "%*1[Vv]%*1[Ii]%*1[Dd]_%4x&%*1[Pp]%*1[Ii]%*1[Dd]_%4x%n",
                  &vendorId, &productId, &consumed) != 2 ||
      static_cast<std::size_t>(consumed) != identifiers.size())
    return std::nullopt;
  return NoticeDevice{static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId),
                      name.substr(second + 1, third - second - 1)};
}

std::optional<UsbDeviceNotice> usbNoticeFromDatagram(std::span<const char> message,
                                                     uint32_t senderPort) {
  // In netlink addressing port 0 belongs to the kernel; a message from another port was sent by a
  // process and is dropped before it is parsed.
  if (senderPort != 0) return std::nullopt;
  return parseUsbUevent(message);
}

}  // namespace platform
