// tavrel-isp list: the ISP interfaces the flasher would take, and with --all
// every other HID interface and why it is not taken; as text or one JSON object.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/chip_catalog/chip_series.h"
#include "app/keyboard_access/interface_survey.h"
#include "cli/exit_status.h"
#include "cli/info_commands.h"
#include "cli/json_schema.h"
#ifndef _WIN32
#include "app/keyboard_access/device_node.h"
#endif

namespace cli {
namespace {

#ifdef _WIN32
// Windows opens an interface by its path: there is no node besides it.
std::string nodePart(const std::string& path) {
  // Only a simulated path gets a node part here.
  return path.starts_with("simulated/") ? "node simulated, " : "";
}
constexpr const char* kNotAccessible =
    "NOT accessible (another program has it open, or Windows keeps it for itself)";
constexpr const char* kNotTakenNotAccessible = kNotAccessible;
#else
std::string nodePart(const std::string& path) {
  // A path for which no device node is found is shown as simulated.
  return "node " + app::deviceNodeOf(path).value_or("simulated") + ", ";
}
constexpr const char* kNotAccessible = "NOT accessible (run 'tavrel-isp udev-rule --install')";
// The udev rule opens a keyboard's running firmware on its ISP interface
// only; the one it types on stays closed on purpose.
constexpr const char* kNotTakenNotAccessible = "NOT accessible to this user";
#endif

// One interface as the flasher judges it. Without identifiers, an interface
// is judged by its own.
struct ListedInterface {
  std::string path;
  app::InterfaceFinding finding;
  bool accessible = false;
};

// Access is tested apart from the verdict, so an interface that is not taken still shows whether
// it can be opened.
ListedInterface judge(const std::string& path, const Target& target, int32_t length) {
  return {path, app::judgeInterface(path, target.vendorId, target.productId, length),
          app::openableForReadWrite(path)};
}

// Access is looked at first, and the verdict only chooses between the two refusals: an interface
// that qualifies but cannot be opened gets kNotAccessible, one that does neither gets
// kNotTakenNotAccessible.
void printText(const ListedInterface& listed) {
  const app::InterfaceFinding& finding = listed.finding;
  std::printf("%s\n    %sVID %04X PID %04X, feature reports %u bytes, %s\n", listed.path.c_str(),
              nodePart(listed.path).c_str(), finding.vendorId, finding.productId,
              finding.featureReportLength,
              listed.accessible   ? "accessible"
              : finding.qualifies ? kNotAccessible
                                  : kNotTakenNotAccessible);
  if (!finding.qualifies) std::printf("    not taken: %s\n", finding.notTakenReason.c_str());
}

// Identifiers are text in the JSON, padded to four digits: 0x0C45 gives "0C45", where a JSON
// number would read 3141.
std::string hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

void printJson(const std::string& chip, const std::vector<ListedInterface>& interfaces) {
  // Made an array explicitly, because a default json value is null: with nothing to show, a script
  // still reads an empty list.
  nlohmann::json list = nlohmann::json::array();
  for (const ListedInterface& listed : interfaces) {
    const app::InterfaceFinding& finding = listed.finding;
    // A list of pairs that each start with a string becomes a JSON object. The reason is null for
    // a taken interface, so its key is there either way.
    list.push_back(
        {{"path", listed.path},
         {"vendorId", hex4(finding.vendorId)},
         {"productId", hex4(finding.productId)},
         {"featureReportLength", finding.featureReportLength},
         {"accessible", listed.accessible},
         {"taken", finding.qualifies},
         {"notTakenReason",
          finding.qualifies ? nlohmann::json(nullptr) : nlohmann::json(finding.notTakenReason)}});
  }
  const nlohmann::json object = {
      {"schemaVersion", kJsonSchemaVersion}, {"chip", chip}, {"interfaces", std::move(list)}};
  // Replace: a path with a byte that is no UTF-8 must not stop the output.
  std::printf("%s\n",
              object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

}  // namespace

CLI::App* addListCommand(CLI::App& app, ListOptions& options) {
  CLI::App* command = app.add_subcommand("list", "Show the keyboards' ISP interfaces");
  addTargetOptions(*command, options.target);
  app::addSimulationOptions(*command, options.simulation);
  command->add_flag("--all", options.all, "Also show the other HID interfaces and why they are not taken");
  command->add_flag("--json", options.json, "One JSON object with the interfaces shown");
  return command;
}

// Settles the target, the chip series and, if asked for, the simulation before looking at the
// interfaces; a failure in one of these three ends the command with the usage status.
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
  // Declared outside the block so that it lives until the function returns: the interfaces are
  // listed and judged while it exists.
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
  std::vector<ListedInterface> shown;
  for (const std::string& path : app::hidInterfacePaths()) {
    ListedInterface listed = judge(path, target, length);
    // The verdict is read before the entry is moved away.
    if (listed.finding.qualifies || options.all) shown.push_back(std::move(listed));
  }
  // The JSON object is printed even when the list is empty, ahead of the no-device status below.
  if (options.json) {
    printJson(target.chipName, shown);
  } else {
    for (const ListedInterface& listed : shown) printText(listed);
  }
  // Counts what is shown, not what is taken: with --all, two interfaces that both fail to qualify
  // still end in kExitPassed, while without it the same two give kExitNoDevice.
  if (shown.empty()) {
    std::fprintf(stderr, "No ISP interface found for %s%s.\n", target.chipName.c_str(),
                 options.all ? "" : " (--all shows every HID interface)");
    return kExitNoDevice;
  }
  return kExitPassed;
}

}  // namespace cli
