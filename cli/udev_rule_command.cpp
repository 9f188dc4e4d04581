// tavrel-isp udev-rule [--install]: the udev rule that lets the user open the
// keyboard's hidraw nodes, for the configured identifiers and the boot
// loader's own.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <utility>

#include "app/chip_catalog/boot_loader_ids.h"
#include "app/chip_catalog/chip_series.h"
#include "cli/exit_status.h"
#include "cli/info_commands.h"
#include "cli/udev_rule_template.h"

namespace cli {
namespace {

std::string hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// The template's comment, then its rule line once for each identifier pair.
std::string ruleText(const std::set<std::pair<uint16_t, uint16_t>>& identifiers) {
  const std::string_view text = kUdevRuleTemplate;
  const std::size_t ruleStart = text.find("SUBSYSTEM==");
  std::string rules(text.substr(0, ruleStart));
  std::string line(text.substr(ruleStart));
  if (line.back() != '\n') line.push_back('\n');
  for (const auto& [vendor, product] : identifiers) {
    std::string rule = line;
    rule.replace(rule.find("@VID@"), 5, hex4(vendor));
    rule.replace(rule.find("@PID@"), 5, hex4(product));
    rules += rule;
  }
  return rules;
}

// Runs a program with fixed arguments, without a shell.
bool runProgram(const std::vector<const char*>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    execvp(arguments[0], const_cast<char* const*>(arguments.data()));
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

CLI::App* addUdevRuleCommand(CLI::App& app, UdevRuleOptions& options) {
  CLI::App* command = app.add_subcommand("udev-rule", "Print, or install, the udev rule for the keyboard");
  addTargetOptions(*command, options.target);
  command->add_flag("--install", options.install, "Install the rule (as root) and reload udev");
  command->add_option("--rules-file", options.rulesFile, "Where --install writes the rule");
  command->add_flag("--every-boot-loader", options.everyBootLoader,
                    "Also the boot loader identifiers of every chip series");
  return command;
}

int runUdevRule(const UdevRuleOptions& options) {
  const auto resolved = resolveTargetOrSay(options.target, "udev-rule");
  if (!resolved) return kExitUsage;
  const Target& target = *resolved;
  std::set<std::pair<uint16_t, uint16_t>> identifiers;
  if (target.vendorId != 0 && target.productId != 0) identifiers.insert({target.vendorId, target.productId});
  if (const auto series = app::seriesOfChip(target.chipName)) {
    const app::UsbIdentifiers bootLoader = app::bootLoaderIdentifiers(*series);
    identifiers.insert({bootLoader.vendorId, bootLoader.productId});
  }
  if (options.everyBootLoader) {
    for (const app::UsbIdentifiers& bootLoader : app::everyBootLoaderIdentifiers())
      identifiers.insert({bootLoader.vendorId, bootLoader.productId});
  }
  if (identifiers.empty()) {
    std::fprintf(stderr, "tavrel-isp udev-rule: no identifiers: give --vid and --pid or --chip, or set them in %s\n",
                 target.settingsPath.c_str());
    return kExitUsage;
  }
  const std::string rules = ruleText(identifiers);
  if (!options.install) {
    std::printf("%s", rules.c_str());
    return kExitPassed;
  }
  std::ofstream file(options.rulesFile, std::ios::trunc);
  if (!(file << rules) || !file.flush()) {
    std::fprintf(stderr, "tavrel-isp udev-rule: cannot write %s: run the command as root (sudo)\n",
                 options.rulesFile.c_str());
    return kExitCannotWrite;
  }
  file.close();
  std::printf("Installed %s\n", options.rulesFile.c_str());
  if (!runProgram({"udevadm", "control", "--reload-rules", nullptr}) ||
      !runProgram({"udevadm", "trigger", "--subsystem-match=hidraw", nullptr})) {
    std::fprintf(stderr, "tavrel-isp udev-rule: udevadm could not reload the rules; plug the keyboard in again "
                         "or reboot to apply them\n");
    return kExitPassed;
  }
  std::printf("udev reloaded: plug the keyboard in again if it was attached.\n");
  return kExitPassed;
}

}  // namespace cli
