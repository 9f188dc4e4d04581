// tavrel-isp settings: every setting as read, one Section.Key=value a line.
#include <cstdio>

#include "cli/exit_status.h"
#include "cli/info_commands.h"

namespace cli {

CLI::App* addSettingsCommand(CLI::App& app, TargetOptions& options) {
  CLI::App* command = app.add_subcommand("settings", "Show every setting as read from Config.ini");
  command->add_option("--config", options.configPath, "Settings file (default: Config.ini beside the program)")
      ->check(CLI::ExistingFile);
  return command;
}

int runSettings(const TargetOptions& options) {
  const Target target = resolveTarget(options);
  for (const app::SettingLine& line : app::listSettings(target.settings)) {
    std::printf("%s=%s\n", line.name.c_str(), line.value.c_str());
  }
  return kExitPassed;
}

}  // namespace cli
