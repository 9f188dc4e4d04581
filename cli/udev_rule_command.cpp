// tavrel-isp udev-rule [--install]: the udev rule that lets the user at the
// machine open the keyboard's hidraw nodes: the running firmware on the one
// interface the update and the version query use, the boot loader whole.
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "app/chip_catalog/boot_loader_ids.h"
#include "app/chip_catalog/chip_series.h"
#include "app/file_replace/replace_whole_file.h"
#include "app/program_folder.h"
#include "cli/exit_status.h"
#include "cli/info_commands.h"
#include "cli/udev_rule_text.h"

namespace cli {
namespace {

CLI::Validator interfaceValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return parseInterfaceNumber(text)
                   ? ""
                   : "'" + text +
                         "' names no interface: give mi_ and two hex digits as [USB] MI (mi_01), "
                         "or the number as udev shows bInterfaceNumber (01)";
      },
      "");  // the option's value name says MI
}

CLI::Validator groupValidator() {
  return CLI::Validator([](std::string& name) { return groupNameProblem(name); }, "");
}

// Runs a program with fixed arguments, without a shell.
bool runProgram(const std::vector<const char*>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    execvp(arguments[0], const_cast<char* const*>(arguments.data()));
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string pairText(const UsbPair& pair) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", pair.first, pair.second);
  return text;
}

bool isBootLoader(const UsbPair& pair) {
  for (const app::UsbIdentifiers& bootLoader : app::everyBootLoaderIdentifiers()) {
    if (pair == UsbPair{bootLoader.vendorId, bootLoader.productId}) return true;
  }
  return false;
}

// What the rule opens, from the options laid over the settings; nullopt when
// a message said why not.
std::optional<UdevRuleRequest> ruleRequest(const UdevRuleOptions& options, const Target& target) {
  UdevRuleRequest request;
  request.group = options.group;
  if (const auto series = app::seriesOfChip(target.chipName)) {
    const app::UsbIdentifiers bootLoader = app::bootLoaderIdentifiers(*series);
    request.bootLoaders.insert({bootLoader.vendorId, bootLoader.productId});
  }
  if (options.everyBootLoader) {
    for (const app::UsbIdentifiers& bootLoader : app::everyBootLoaderIdentifiers())
      request.bootLoaders.insert({bootLoader.vendorId, bootLoader.productId});
  }
  if (target.vendorId != 0 && target.productId != 0) {
    const UsbPair firmware{target.vendorId, target.productId};
    if (isBootLoader(firmware)) {
      // A boot loader's identifiers name a boot loader, whatever the settings call them.
      request.bootLoaders.insert(firmware);
      std::fprintf(stderr,
                   "tavrel-isp udev-rule: note: %s are a boot loader's identifiers; the rule opens "
                   "every interface of them, as for any boot loader\n",
                   pairText(firmware).c_str());
    } else {
      const std::optional<uint8_t> interfaceNumber = parseInterfaceNumber(target.interfaceText);
      if (!interfaceNumber) {
        const std::string found = target.interfaceText.empty()
                                      ? std::string("no [USB] MI in ") + target.settingsPath
                                      : "[USB] MI '" + target.interfaceText + "' in " +
                                            target.settingsPath + " names no interface";
        std::fprintf(stderr,
                     "tavrel-isp udev-rule: the keyboard %s is opened only on the interface the "
                     "update uses, and %s: give --interface mi_01 (mi_ and two hex digits, as "
                     "'tavrel-isp list --all' shows in the path), or set [USB] MI\n",
                     pairText(firmware).c_str(), found.c_str());
        return std::nullopt;
      }
      request.firmware = firmware;
      request.firmwareInterface = *interfaceNumber;
    }
  }
  if (request.bootLoaders.empty() && !request.firmware) {
    std::fprintf(stderr,
                 "tavrel-isp udev-rule: no identifiers: give --vid and --pid or --chip, or set "
                 "them in %s\n",
                 target.settingsPath.c_str());
    return std::nullopt;
  }
  return request;
}

// Through sudo, the rule is for the user who asked for it: their settings,
// not root's (reading root's would also leave /root/.config/tavrel behind).
// The user's name and their settings file; nullopt unless root runs this for
// an existing user of that name and uid, as sudo says.
std::optional<std::pair<std::string, std::string>> invokingUsersSettings() {
  const char* name = std::getenv("SUDO_USER");
  const char* uid = std::getenv("SUDO_UID");
  if (::getuid() != 0 || name == nullptr || uid == nullptr || *name == '\0') return std::nullopt;
  const passwd* user = ::getpwnam(name);
  if (user == nullptr || user->pw_uid == 0 || user->pw_dir == nullptr ||
      std::to_string(user->pw_uid) != uid) {
    return std::nullopt;
  }
  return std::pair<std::string, std::string>(name, app::settingsPathForHome(user->pw_dir));
}

int install(const std::string& rules, const std::string& rulesFile) {
  if (const auto failure = app::replaceWholeFile(rulesFile, rules)) {
    // Only a refusal of this user is mended by root; a full disk or a
    // missing folder is not.
    const bool rootWouldHelp = failure->permissionDenied && geteuid() != 0;
    std::fprintf(stderr, "tavrel-isp udev-rule: %s%s\n", failure->message.c_str(),
                 rootWouldHelp ? "; run the command as root (sudo)" : "");
    return kExitCannotWrite;
  }
  std::printf("Installed %s\n", rulesFile.c_str());
  if (!runProgram({"udevadm", "control", "--reload-rules", nullptr}) ||
      !runProgram({"udevadm", "trigger", "--subsystem-match=hidraw", nullptr})) {
    std::fprintf(
        stderr,
        "tavrel-isp udev-rule: udevadm could not reload the rules; plug the keyboard in again "
        "or reboot to apply them\n");
    return kExitPassed;
  }
  std::printf("udev reloaded: plug the keyboard in again if it was attached.\n");
  return kExitPassed;
}

}  // namespace

CLI::App* addUdevRuleCommand(CLI::App& app, UdevRuleOptions& options) {
  CLI::App* command =
      app.add_subcommand("udev-rule", "Print, or install, the udev rule for the keyboard");
  addTargetOptions(*command, options.target);
  command
      ->add_option("--interface,--mi", options.target.interfaceText,
                   "The keyboard's interface the update and the version query use, the only one "
                   "the rule opens of it: mi_01 as the path holds it, or 01 as udev shows "
                   "bInterfaceNumber (default: [USB] MI)")
      ->check(interfaceValidator())
      ->type_name("MI");
  command
      ->add_option("--group", options.group,
                   "Also give this group read and write (GROUP, MODE 0660), for a station without "
                   "a user at a seat")
      ->check(groupValidator())
      ->type_name("NAME");
  command->add_flag("--install", options.install, "Install the rule (as root) and reload udev");
  command->add_option("--rules-file", options.rulesFile, "Where --install writes the rule")
      ->type_name("FILE");
  command->add_flag("--every-boot-loader", options.everyBootLoader,
                    "Also the boot loader identifiers of every chip series");
  return command;
}

int runUdevRule(const UdevRuleOptions& options) {
  TargetOptions targetOptions = options.target;
  if (targetOptions.configPath.empty()) {
    if (const auto invoking = invokingUsersSettings()) {
      targetOptions.configPath = invoking->second;
      std::fprintf(stderr,
                   "tavrel-isp udev-rule: run through sudo by %s: reading %s's settings, %s "
                   "(--config FILE names another)\n",
                   invoking->first.c_str(), invoking->first.c_str(), invoking->second.c_str());
    }
  }
  // [USB] counts whenever the settings file exists, as for fw-version: the
  // rule opens what either command opens.
  const auto target =
      resolveTargetOrSay(targetOptions, "udev-rule", IdentifierSource::WheneverTheFileExists);
  if (!target) return kExitUsage;
  const std::optional<UdevRuleRequest> request = ruleRequest(options, *target);
  if (!request) return kExitUsage;
  const std::string rules = udevRuleText(*request);
  if (!options.install) {
    std::printf("%s", rules.c_str());
    return kExitPassed;
  }
  return install(rules, options.rulesFile);
}

}  // namespace cli
