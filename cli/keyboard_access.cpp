/*
 * Finds ISP interfaces by asking the HID backend for its paths and judging each by identifiers and
 * report length. The wait and the permission check both build on that one search, so they agree on
 * what qualifies. No result is kept here between calls, which lets the wait notice a keyboard
 * plugged in meanwhile.
 */
#include "cli/keyboard_access.h"

#include "isp/chip_tables.h"
#include "isp/interface_check.h"
#include "platform/clock/clock.h"
#include "platform/hid/hid_backend.h"

namespace cli {

std::optional<int32_t> seriesOfChip(const std::string& chipName) {
  if (chipName.empty()) return std::nullopt;
  // The lookup is made with a trailing blank, so a name given without one gets it here.
  const std::string withBlank = chipName.back() == ' ' ? chipName : chipName + " ";
  const auto row = isp::findChipName(withBlank);
  if (!row) return std::nullopt;
  return row->series;
}

int32_t reportLengthForSeries(int32_t series) { return isp::payloadLengthForSeries(series) + 1; }

std::vector<std::string> qualifyingInterfaces(uint16_t vendorId, uint16_t productId,
                                              int32_t reportLength) {
  std::vector<std::string> found;
  for (const std::string& path : platform::hidBackend().interfacePaths(platform::HidInterfaceClass::Hid)) {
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
      clock.now() + std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
  // The search comes before the deadline check, so zero seconds still looks once. With 0.3 seconds
  // the looks fall at about 0, 250 and 500 ms, and the last one ends the wait.
  while (qualifyingInterfaces(vendorId, productId, reportLength).empty()) {
    if (clock.now() >= deadline) return false;
    clock.sleepFor(platform::milliseconds(250));
  }
  return true;
}

std::vector<std::string> permissionProblems(uint16_t vendorId, uint16_t productId,
                                            int32_t reportLength) {
  std::vector<std::string> problems;
  for (const std::string& path : qualifyingInterfaces(vendorId, productId, reportLength)) {
    const platform::HidOpenResult opened =
        platform::hidBackend().open(path, platform::HidAccess::ReadWrite);
    // Other open failures add no message, so an empty result does not prove that the interfaces
    // can be opened.
    if (opened.failure == platform::HidOpenFailure::PermissionDenied) {
      problems.push_back(opened.message +
                         "\nThe keyboard is there, but this user may not open it. Run "
                         "'tavrel-isp udev-rule --install' once (as root), then plug the keyboard in again.");
    }
  }
  return problems;
}

}  // namespace cli
