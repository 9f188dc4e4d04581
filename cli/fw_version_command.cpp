// tavrel-isp fw-version: asks the keyboard's running firmware for its version.
#include <cstdio>

#include "app/firmware_version/firmware_version.h"
#include "cli/exit_status.h"
#include "cli/info_commands.h"

namespace cli {

// Only declares the command; main calls runFirmwareVersion with the same options object once
// parsing has filled it.
CLI::App* addFirmwareVersionCommand(CLI::App& app, TargetOptions& options) {
  CLI::App* command = app.add_subcommand("fw-version", "Ask the running keyboard for its firmware version");
  addConfigOption(*command, options);
  addIdentifierOptions(*command, options);
  addInterfaceOption(*command, options);
  return command;
}

// Standard output gets the version alone, so a script can capture it. A target that is missing or
// incomplete ends with the usage status, a query without an answer with kExitNoDevice.
int runFirmwareVersion(const TargetOptions& options) {
  // The version query takes [USB] whenever the settings file exists.
  const auto target =
      resolveTargetOrSay(options, "fw-version", IdentifierSource::WheneverTheFileExists);
  if (!target) return kExitUsage;
  // Zero counts as not given, and one missing identifier is enough to stop here, before a keyboard
  // is asked.
  if (target->vendorId == 0 || target->productId == 0) {
    std::fprintf(
        stderr,
        "tavrel-isp fw-version: no keyboard identifiers: give --vid and --pid, or set [USB] "
        "VID and PID in %s\n",
        target->settingsPath.c_str());
    return kExitUsage;
  }
  std::string error;
  const auto version =
      app::askFirmwareVersion(target->vendorId, target->productId, target->interfaceText, error);
  if (!version) {
    std::fprintf(stderr, "tavrel-isp fw-version: %s\n", error.c_str());
    return kExitNoDevice;
  }
  std::printf("%s\n", version->c_str());
  return kExitPassed;
}

}  // namespace cli
