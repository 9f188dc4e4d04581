/*
 * Enumerates the HID interfaces, keeps those that isp::examineInterface finds qualifying, and
 * builds both the wait and the access check on that list. The list is made afresh at each call, so
 * a keyboard plugged in meanwhile is seen.
 */
#include "app/keyboard_access/keyboard_presence.h"

#include "isp/interface_check.h"
#include "platform/clock/clock.h"
#include "platform/hid/hid_backend.h"

namespace app {

std::vector<std::string> qualifyingInterfaces(uint16_t vendorId, uint16_t productId,
                                              int32_t reportLength) {
  std::vector<std::string> found;
  for (const std::string& path :
       platform::hidBackend().interfacePaths(platform::HidInterfaceClass::Hid)) {
    if (isp::examineInterface(path, vendorId, productId, reportLength).verdict ==
        isp::InterfaceVerdict::Qualifies) {
      found.push_back(path);
    }
  }
  return found;
}

bool waitForKeyboard(uint16_t vendorId, uint16_t productId, int32_t reportLength, double seconds) {
  platform::Clock& clock = platform::clock();
  const platform::Nanoseconds deadline =
      clock.now() +
      std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
  // The look comes before the deadline test, so 0 seconds still looks once. The sleep is not
  // shortened to fit: with 0.6 seconds and instant looks, it looks at 0, 250, 500 and 750 ms, then
  // gives up.
  while (qualifyingInterfaces(vendorId, productId, reportLength).empty()) {
    if (clock.now() >= deadline) return false;
    clock.sleepFor(platform::milliseconds(250));
  }
  return true;
}

std::vector<std::string> interfacesDeniedToUser(uint16_t vendorId, uint16_t productId,
                                                int32_t reportLength) {
  std::vector<std::string> messages;
  for (const std::string& path : qualifyingInterfaces(vendorId, productId, reportLength)) {
    const platform::HidOpenResult opened =
        platform::hidBackend().open(path, platform::HidAccess::ReadWrite);
    // Other failures to open are left out, so an empty list does not prove that the interfaces can
    // be opened.
    if (opened.failure == platform::HidOpenFailure::PermissionDenied) {
      messages.push_back(opened.message);
    }
  }
  return messages;
}

}  // namespace app
