#include "cli/flash_keyboards.h"

#include "app/chip_catalog/chip_series.h"
#include "app/keyboard_access/keyboard_presence.h"
#include "cli/exit_status.h"

namespace cli {

bool findFlashKeyboards(FlashSession& session) {
  const FlashOptions& options = session.options;
  const Target& target = session.target;
  const int32_t reportLength = app::reportLengthForSeries(session.series);
  const std::string ids = session.identifiersText();
  if (options.waitSeconds > 0) {
    session.display.note("Waiting for the keyboard (" + ids + ")...");
    if (!app::waitForKeyboard(target.vendorId, target.productId, reportLength,
                              options.waitSeconds)) {
      return session.failWithEngineCode(
          "wait", isp::IspError::DeviceNotFound,
          "No keyboard with " + ids +
              " appeared within the wait; check the cable and the identifiers.");
    }
  }
  session.keyboards = app::qualifyingInterfaces(target.vendorId, target.productId, reportLength);
  if (!options.device.empty() && session.keyboards.empty()) {
    return session.failWithEngineCode("device", isp::IspError::DeviceNotFound,
                                      "no ISP interface of a keyboard with " + ids + " at " +
                                          options.device + "; 'tavrel-isp list' shows the paths.");
  }
  const std::vector<std::string> denied =
      app::interfacesDeniedToUser(target.vendorId, target.productId, reportLength);
  if (!denied.empty()) {
    return session.fail(
        "permission", kExitNoDevice,
        denied.front() +
            "\nThe keyboard is there, but this user may not open it. Run "
            "'tavrel-isp udev-rule --install' once (as root), then plug the keyboard in again.",
        isp::codeOf(isp::IspError::DeviceNotFound));
  }
  const std::size_t count = session.keyboards.size();
  if (count > 1 && !options.parallel) {
    session.display.note("Found " + std::to_string(count) + " keyboards; all " +
                         std::to_string(count) +
                         " will be programmed, one after another "
                         "(--device PATH programs one, --parallel all at once).");
  }
  return true;
}

}  // namespace cli
