// tavrel-isp settings: every setting as read, one Section.Key=value a line,
// after a comment line that names the file read (or says there is none).
#include <cstdio>

#include "cli/exit_status.h"
#include "cli/info_commands.h"

namespace cli {
namespace {

// Identifiers read better as USB tools print them.
std::string shownValue(const app::SettingLine& line) {
  if (line.name != "USB.VID" && line.name != "USB.PID") return line.value;
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(std::stoul(line.value)));
  return hex;
}

}  // namespace

CLI::App* addSettingsCommand(CLI::App& app, TargetOptions& options) {
  CLI::App* command = app.add_subcommand("settings", "Show every setting as read from Config.ini");
  addConfigOption(*command, options);
  return command;
}

int runSettings(const TargetOptions& options) {
  const auto target = resolveTargetOrSay(options, "settings");
  if (!target) return kExitUsage;
  if (target->settingsFileExists) {
    std::printf("; read from %s\n", target->settingsPath.c_str());
  } else {
    std::printf("; no settings file at %s: every value is its default\n",
                target->settingsPath.c_str());
  }
  for (const app::SettingLine& line : app::listSettings(target->settings)) {
    std::printf("%s=%s\n", line.name.c_str(), shownValue(line).c_str());
  }
  return kExitPassed;
}

}  // namespace cli
