/*
 * Finds the interfaces to flash and leaves their paths in session.keyboards. The steps run in a
 * fixed order: the optional wait, the listing, then the check that this user may open what is
 * there. A step that cannot go on records its stage, status and advice through the session, and
 * its result ends the search. The target and the series must be settled in the session beforehand,
 * since each lookup uses them.
 */
#include "cli/flash_keyboards.h"

#include "app/chip_catalog/chip_series.h"
#include "app/keyboard_access/keyboard_presence.h"
#include "cli/exit_status.h"

namespace cli {
namespace {

bool waitIfAsked(FlashSession& session, int32_t reportLength) {
  const double seconds = session.options.waitSeconds;
  // Zero or a negative number of seconds means no wait: the search goes on without looking for a
  // keyboard here.
  if (seconds <= 0) return true;
  const Target& target = session.target;
  const std::string ids = session.identifiersText();
  session.display.note("Waiting for the keyboard (" + ids + ")...");
  if (app::waitForKeyboard(target.vendorId, target.productId, reportLength, seconds)) return true;
  return session.failWithEngineCode(
      "wait", isp::IspError::DeviceNotFound,
      "No keyboard with " + ids +
          " appeared within the wait; check the cable and the identifiers.");
}

#ifdef _WIN32
constexpr const char* kOpenItAdvice =
    "\nThe keyboard is there, but it cannot be opened: close any other program that uses it, "
    "then plug the keyboard in again.";
#else
constexpr const char* kOpenItAdvice =
    "\nThe keyboard is there, but this user may not open it. Run "
    "'tavrel-isp udev-rule --install' once (as root), then plug the keyboard in again.";
#endif

// A keyboard this user may not open is there: what to do differs from a missing one.
bool checkAccess(FlashSession& session, int32_t reportLength) {
  const Target& target = session.target;
  const std::vector<std::string> denied =
      app::interfacesDeniedToUser(target.vendorId, target.productId, reportLength);
  // One denied interface is enough to stop the flash, even when others could be opened; with
  // several, the message names the first.
  if (denied.empty()) return true;
  return session.fail("permission", kExitNoDevice, denied.front() + kOpenItAdvice,
                      isp::codeOf(isp::IspError::DeviceNotFound));
}

}  // namespace

bool findFlashKeyboards(FlashSession& session) {
  const FlashOptions& options = session.options;
  const Target& target = session.target;
  // The series decides the report length, and the wait, the listing and the access check all use
  // this same value, so they look for the same kind of interface.
  const int32_t reportLength = app::reportLengthForSeries(session.series);
  if (!waitIfAsked(session, reportLength)) return false;
  session.keyboards = app::qualifyingInterfaces(target.vendorId, target.productId, reportLength);
  // An empty list is an error here only when --device named a path. Without it the function can
  // return true with no keyboards, and a missing one is then explained when the engine fails to
  // start.
  if (!options.device.empty() && session.keyboards.empty()) {
    return session.failWithEngineCode("device", isp::IspError::DeviceNotFound,
                                      "no ISP interface of a keyboard with " +
                                          session.identifiersText() + " at " + options.device +
                                          "; 'tavrel-isp list' shows the paths.");
  }
  if (!checkAccess(session, reportLength)) return false;
  const std::size_t count = session.keyboards.size();
  // This only tells the user what will happen; the list is left as it is. With --parallel the note
  // would be untrue, so it is left out.
  if (count > 1 && !options.parallel) {
    session.display.note("Found " + std::to_string(count) + " keyboards; all " +
                         std::to_string(count) +
                         " will be programmed, one after another "
                         "(--device PATH programs one, --parallel all at once).");
  }
  return true;
}

}  // namespace cli
