// tavrel-isp list: the ISP interfaces the flasher would take, and with --all
// every other HID interface and why it is not taken.
#include <cstdio>

#include "app/chip_catalog/chip_series.h"
#include "app/keyboard_access/interface_survey.h"
#include "cli/exit_status.h"
#include "cli/info_commands.h"
#ifndef _WIN32
#include "app/keyboard_access/device_node.h"
#endif

namespace cli {
namespace {

#ifdef _WIN32
// Windows opens an interface by its path: there is no node besides it.
std::string nodePart(const std::string& path) {
  return path.starts_with("simulated/") ? "node simulated, " : "";
}
constexpr const char* kNotAccessible =
    "NOT accessible (another program has it open, or Windows keeps it for itself)";
constexpr const char* kNotTakenNotAccessible = kNotAccessible;
#else
std::string nodePart(const std::string& path) {
  return "node " + app::deviceNodeOf(path).value_or("simulated") + ", ";
}
constexpr const char* kNotAccessible = "NOT accessible (run 'tavrel-isp udev-rule --install')";
// The udev rule opens a keyboard's running firmware on its ISP interface
// only; the one it types on stays closed on purpose.
constexpr const char* kNotTakenNotAccessible = "NOT accessible to this user";
#endif

// Prints the interface when it qualifies, or with `all` also when not and
// why; false when it was not shown. Without identifiers, an interface is
// judged by its own.
bool showInterface(const std::string& path, const Target& target, int32_t length, bool all) {
  const app::InterfaceFinding finding =
      app::judgeInterface(path, target.vendorId, target.productId, length);
  if (!finding.qualifies && !all) return false;
  const bool accessible = app::openableForReadWrite(path);
  std::printf("%s\n    %sVID %04X PID %04X, feature reports %u bytes, %s\n", path.c_str(),
              nodePart(path).c_str(), finding.vendorId, finding.productId,
              finding.featureReportLength,
              accessible          ? "accessible"
              : finding.qualifies ? kNotAccessible
                                  : kNotTakenNotAccessible);
  if (!finding.qualifies) std::printf("    not taken: %s\n", finding.notTakenReason.c_str());
  return true;
}

}  // namespace

CLI::App* addListCommand(CLI::App& app, ListOptions& options) {
  CLI::App* command = app.add_subcommand("list", "Show the keyboards' ISP interfaces");
  addTargetOptions(*command, options.target);
  app::addSimulationOptions(*command, options.simulation);
  command->add_flag("--all", options.all, "Also show the other HID interfaces and why they are not taken");
  return command;
}

int runList(const ListOptions& options) {
  const auto resolved = resolveTargetOrSay(options.target, "list");
  if (!resolved) return kExitUsage;
  const Target& target = *resolved;
  const auto series = app::seriesOfChip(target.chipName);
  if (!series) {
    std::fprintf(stderr, "tavrel-isp list: no known chip name (give --chip NAME or set [SETTING] "
                         "ChipName); the ISP interface's report length depends on it\n");
    return kExitUsage;
  }
  std::unique_ptr<app::Simulation> simulation;
  if (options.simulation.simulate) {
    std::string error;
    simulation = app::Simulation::start(options.simulation, target.chipName,
                                        {target.vendorId, target.productId}, error);
    if (!simulation) {
      std::fprintf(stderr, "tavrel-isp list: %s\n", error.c_str());
      return kExitUsage;
    }
  }
  const int32_t length = app::reportLengthForSeries(*series);
  int shown = 0;
  for (const std::string& path : app::hidInterfacePaths()) {
    if (showInterface(path, target, length, options.all)) ++shown;
  }
  if (shown == 0) {
    std::fprintf(stderr, "No ISP interface found for %s%s.\n", target.chipName.c_str(),
                 options.all ? "" : " (--all shows every HID interface)");
    return kExitNoDevice;
  }
  return kExitPassed;
}

}  // namespace cli
