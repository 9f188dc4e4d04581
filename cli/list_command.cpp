// tavrel-isp list: the ISP interfaces the flasher would take, and with --all
// every other HID interface and why it is not taken.
#include <cstdio>

#include "cli/exit_status.h"
#include "cli/info_commands.h"
#include "cli/keyboard_access.h"
#include "isp/interface_check.h"
#ifndef _WIN32
#include "platform/hidraw/hidraw_interface_path.h"
#include "platform/system_roots/system_roots.h"
#endif

namespace cli {
namespace {

std::string reasonText(const isp::InterfaceExamination& examination, int32_t reportLength) {
  switch (examination.verdict) {
    case isp::InterfaceVerdict::Qualifies: return "qualifies";
    case isp::InterfaceVerdict::NotOpened: return "cannot be examined: " + examination.openMessage;
    case isp::InterfaceVerdict::NoAttributes: return "its attributes cannot be read";
    case isp::InterfaceVerdict::OtherDevice: return "another vendor or product ID";
    case isp::InterfaceVerdict::NoDescription: return "no report description";
    case isp::InterfaceVerdict::WrongReportLength:
      return "feature reports of " + std::to_string(examination.capabilities.featureReportByteLength) +
             " bytes, the ISP interface has " + std::to_string(reportLength);
    case isp::InterfaceVerdict::ReportIdNotZero:
      return "its feature reports carry report ID " + std::to_string(examination.featureReportId);
  }
  return "";
}

#ifdef _WIN32
// Windows opens an interface by its path: there is no node besides it.
std::string nodePart(const std::string& path) {
  return path.starts_with("simulated/") ? "node simulated, " : "";
}
constexpr const char* kNotAccessible =
    "NOT accessible (another program has it open, or Windows keeps it for itself)";
#else
std::string nodePart(const std::string& path) {
  const auto node = platform::hidrawNodeNameFromPath(path);
  return "node " + (node ? (platform::systemRoots().dev / *node).string() : "simulated") + ", ";
}
constexpr const char* kNotAccessible = "NOT accessible (run 'tavrel-isp udev-rule --install')";
#endif

// Without identifiers, an interface is judged by its own: which keyboard
// offers an ISP interface at all.
isp::InterfaceExamination examine(const std::string& path, const Target& target, int32_t length) {
  if (target.vendorId != 0 && target.productId != 0) {
    return isp::examineInterface(path, target.vendorId, target.productId, length);
  }
  const isp::InterfaceExamination first = isp::examineInterface(path, 0, 0, length);
  if (first.verdict != isp::InterfaceVerdict::OtherDevice) return first;
  return isp::examineInterface(path, first.attributes.vendorId, first.attributes.productId, length);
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
  const auto series = seriesOfChip(target.chipName);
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
  const int32_t length = reportLengthForSeries(*series);
  int shown = 0;
  for (const std::string& path : platform::hidBackend().interfacePaths(platform::HidInterfaceClass::Hid)) {
    const isp::InterfaceExamination examination = examine(path, target, length);
    const bool qualifies = examination.verdict == isp::InterfaceVerdict::Qualifies;
    if (!qualifies && !options.all) continue;
    const bool accessible =
        platform::hidBackend().open(path, platform::HidAccess::ReadWrite).device != nullptr;
    std::printf("%s\n    %sVID %04X PID %04X, feature reports %u bytes, %s\n", path.c_str(),
                nodePart(path).c_str(), examination.attributes.vendorId, examination.attributes.productId,
                examination.capabilities.featureReportByteLength,
                accessible ? "accessible" : kNotAccessible);
    if (!qualifies) std::printf("    not taken: %s\n", reasonText(examination, length).c_str());
    ++shown;
  }
  if (shown == 0) {
    std::fprintf(stderr, "No ISP interface found for %s%s.\n", target.chipName.c_str(),
                 options.all ? "" : " (--all shows every HID interface)");
    return kExitNoDevice;
  }
  return kExitPassed;
}

}  // namespace cli
