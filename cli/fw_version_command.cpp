// tavrel-isp fw-version: asks the keyboard's running firmware for its version.
#include <cstdio>

#include "cli/exit_status.h"
#include "cli/info_commands.h"
#include "devio/firmware_version_query.h"

namespace cli {

CLI::App* addFirmwareVersionCommand(CLI::App& app, TargetOptions& options) {
  CLI::App* command = app.add_subcommand("fw-version", "Ask the running keyboard for its firmware version");
  addConfigOption(*command, options);
  addIdentifierOptions(*command, options);
  addInterfaceOption(*command, options);
  return command;
}

int runFirmwareVersion(const TargetOptions& options) {
  // The version query takes [USB] whenever the settings file exists.
  const auto target =
      resolveTargetOrSay(options, "fw-version", IdentifierSource::WheneverTheFileExists);
  if (!target) return kExitUsage;
  if (target->vendorId == 0 || target->productId == 0) {
    std::fprintf(
        stderr,
        "tavrel-isp fw-version: no keyboard identifiers: give --vid and --pid, or set [USB] "
        "VID and PID in %s\n",
        target->settingsPath.c_str());
    return kExitUsage;
  }
  devio::FirmwareVersionQuery query;
  if (!query.run(target->productId, target->vendorId, target->interfaceText)) {
    std::fprintf(stderr, "tavrel-isp fw-version: %s\n", query.lastError().c_str());
    return kExitNoDevice;
  }
  std::printf("%s\n", query.versionText().c_str());
  return kExitPassed;
}

}  // namespace cli
