// Any datagram on the uevent socket: only the kernel's word counts, and a
// notice names a whole USB device in the one form the watchers compare.
#include <cctype>
#include <string_view>

#include "platform/usb/usb_device_notice.h"
#include "tests/fuzz/fuzz_checks.h"

namespace fuzz {
namespace {

// Turns the first input byte into a sender port and the rest into a datagram, and gives both to
// the notice parser. Getting no notice passes, so this catches datagrams wrongly believed, not
// ones wrongly refused. A notice must come with port 0, carry a well-formed interface name and
// agree with fields looked up in the raw message; the first broken rule comes back as text, an
// empty string means the input passed.
constexpr std::string_view kPrefix = "\\\\?\\USB#VID_";
constexpr std::string_view kClassSuffix = "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

bool upperHex(std::string_view text) {
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
  }
  return true;
}

bool instanceName(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (const char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != ':' &&
        c != '_') {
      return false;
    }
  }
  return true;
}

// \\?\USB#VID_xxxx&PID_xxxx#<instance>#{class}
bool wellFormed(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kClassSuffix)) return false;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kClassSuffix.size());
  // Fifteen is 4 vendor digits, 5 for "&PID_", 4 product digits, the '#' at index 13 and at least
  // one instance character. The size is tested first, which keeps name[13] and the substr calls in
  // range.
  if (name.size() < 15 || name.substr(4, 5) != "&PID_" || name[13] != '#') return false;
  return upperHex(name.substr(0, 4)) && upperHex(name.substr(9, 4)) &&
         instanceName(name.substr(14));
}

bool hasField(std::string_view message, std::string_view field) {
  std::size_t at = message.find(field);
  while (at != std::string_view::npos) {
    const std::size_t end = at + field.size();
    // Only a whole field counts: "DEVTYPE=usb_device" is not found in "DEVTYPE=usb_device2". A
    // match at the very start has no zero byte before it and is passed over.
    if (at > 0 && message[at - 1] == '\0' && (end == message.size() || message[end] == '\0')) {
      return true;
    }
    at = message.find(field, at + 1);
  }
  return false;
}

}  // namespace

std::string checkUevent(Input input) {
  if (input.empty()) return {};
  // An even byte stands for the kernel, port 0; an odd one for a process, so 3 gives port 1003.
  const uint32_t senderPort = input[0] % 2 == 0 ? 0 : 1000u + input[0];
  const std::span<const char> message(reinterpret_cast<const char*>(input.data() + 1),
                                      input.size() - 1);
  const auto notice = platform::usbNoticeFromDatagram(message, senderPort);
  if (!notice) return {};
  if (senderPort != 0) return "believed a datagram that a process sent";
  if (!wellFormed(notice->deviceInterfaceName)) return "the device interface name is malformed";
  const std::string_view text(message.data(), message.size());
  if (!hasField(text, "SUBSYSTEM=usb") || !hasField(text, "DEVTYPE=usb_device")) {
    return "a notice for something other than a whole USB device";
  }
  const bool arrival = notice->event == platform::UsbDeviceEvent::Arrival;
  if (!hasField(text, arrival ? "ACTION=add" : "ACTION=remove")) {
    return "the event does not match the message's action";
  }
  return {};
}

}  // namespace fuzz
