/*
 * Prepares the keyboard layer of a flash session in a fixed order and stops at the first failure,
 * which is stored in the session for the final report. A simulation or a replay is installed
 * first, and recording and narrowing to one device are then applied on top of whichever is in
 * place. The identifiers are checked after that, and a missing or bad boot page never stops the
 * flash.
 */
#include "cli/flash_backends.h"

#include <filesystem>
#include <system_error>

#include "app/system_io/system_io.h"
#include "cli/exit_status.h"

namespace cli {
namespace {

// With neither --simulate nor --replay nothing is installed here and the backends stay as the
// session made them. Simulation is tested first, so it would win if both were set.
bool installKeyboards(FlashSession& session) {
  const FlashOptions& options = session.options;
  Target& target = session.target;
  std::string error;
  if (options.simulation.simulate) {
    if (!session.backends.simulate(options.simulation, target.chipName, target.vendorId,
                                   target.productId, error)) {
      return session.fail("simulation", kExitUsage, error);
    }
  } else if (!options.replayFile.empty()) {
    switch (session.backends.replay(options.replayFile, target.vendorId, target.productId, error)) {
      case app::KeyboardBackends::Replay::Started:
        break;
      case app::KeyboardBackends::Replay::Unreadable:
        return session.fail("replay", kExitUsage, error);
      case app::KeyboardBackends::Replay::NoInterfaces:
        return session.fail(
            "replay", kExitUsage,
            options.replayFile + " holds no interfaces; record the session with --record");
    }
  }
  if (!options.recordFile.empty()) session.backends.record();
  if (!options.device.empty()) session.backends.narrowTo(options.device);
  return true;
}

// Zero means that no identifier was given. This runs after installKeyboards, which passes both
// identifiers to the simulation or the replay, so it judges the values as they stand once that is
// done.
bool checkIdentifiers(FlashSession& session) {
  const Target& target = session.target;
  if (target.vendorId == 0) {
    return session.failWithEngineCode(
        "identifiers", isp::IspError::WrongVendorId,
        "give --vid ID, or set [USB] VID and [Equipment] bUSB=1 in " + target.settingsPath);
  }
  if (target.productId == 0) {
    return session.failWithEngineCode(
        "identifiers", isp::IspError::WrongProductId,
        "give --pid ID, or set [USB] PID and [Equipment] bUSB=1 in " + target.settingsPath);
  }
  return true;
}

// A variant-1 SN8F2267D needs a boot page of the user's; without a good one
// such a chip is not programmed, which the user hears of now.
void loadBootPageIfThere(FlashSession& session) {
  const std::string bootPage = app::bootPagePath(session.target.settings);
  std::error_code lookup;
  // The tests run left to right, so the engine is asked to load a page only for series 8 and only
  // when the file exists. The error_code form of exists does not throw; a failed lookup counts as
  // no file.
  if (session.series == 8 && std::filesystem::exists(app::pathFromUtf8(bootPage), lookup) &&
      !SnxISP_LoadBootPage(bootPage.c_str())) {
    session.display.note("Warning: " + bootPage +
                         " is not a 512-byte SN8F2267D boot page; variant 1 "
                         "chips will not be programmed.");
  }
}

}  // namespace

bool stackFlashBackends(FlashSession& session) {
  if (!installKeyboards(session) || !checkIdentifiers(session)) return false;
  loadBootPageIfThere(session);
  return true;
}

}  // namespace cli
