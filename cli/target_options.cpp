/*
 * Declares the command-line options that pick a keyboard and lays them over the settings file to
 * give one Target. The add functions bind each option to a string in the caller's TargetOptions,
 * so that object must outlive the parse. Once parsing is done, resolveTarget chooses the settings
 * file, checks that it can be read, reads it, and lets each non-empty option replace the file's
 * value. An empty string stands for an option that was not given.
 */
#include "cli/target_options.h"

#include <cstdio>
#include <cstring>

#include "app/chip_catalog/chip_names.h"
#include "app/program_folder.h"
#include "app/program_folder_help.h"
#include "app/settings_file/settings_file_state.h"

namespace cli {
namespace {

// CLI11 takes an empty result as acceptance and any other text as the error to show, so a bad
// identifier ends the parse before resolveTarget sees it.
CLI::Validator usbIdValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return parseUsbId(text)
                   ? ""
                   : "'" + text +
                         "' is not a USB identifier: give 1 to 65535, or 0x0001 to 0xFFFF "
                         "(0 names no device)";
      },
      "");  // the option's value name says ID
}

// An existing settings file that cannot be read would silently read as the
// defaults, and every later message would send the user the wrong way.
std::optional<std::string> settingsFileProblem(const std::string& path, bool& exists) {
  const app::SettingsFileState state = app::examineSettingsFile(path);
  // Set ahead of the returns below, so the caller learns whether the file exists even when a
  // problem is reported.
  exists = state.exists;
  if (state.exists && !state.regularFile) {
    return "cannot read the settings file " + path +
           ": it is not a regular file; give --config FILE";
  }
  if (state.readError == 0) return std::nullopt;
  return "cannot read the settings file " + path + ": " + std::strerror(state.readError) +
         "; check that this user may read it, or give another with --config FILE";
}

}  // namespace

std::optional<uint16_t> parseUsbId(const std::string& text) {
  // A bare "0x" is too short to count as hex; it goes on as decimal and is refused at the 'x'.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // The length limit also keeps std::stoul within range, so it cannot throw. Leading zeros count
  // as digits: "0x00C45" has five and is refused.
  if (digits.empty() || digits.size() > (hex ? 4u : 5u)) return std::nullopt;
  for (const char c : digits) {
    const bool decimal = c >= '0' && c <= '9';
    const bool letter = hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    if (!decimal && !letter) return std::nullopt;
  }
  const unsigned long value = std::stoul(digits, nullptr, hex ? 16 : 10);
  // Five decimal digits reach 99999, so "65536" passes the digit checks and is refused here, while
  // "0x0C45" and "3141" both give 3141.
  if (value == 0 || value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

void addConfigOption(CLI::App& command, TargetOptions& options) {
  command.add_option("--config", options.configPath, app::kConfigOptionHelp)->type_name("FILE");
}

void addChipOption(CLI::App& command, TargetOptions& options) {
  command
      .add_option(
          "--chip", options.chip,
          "Chip name in any letter case, e.g. SN8F2251 or sn32f24x; 'tavrel-isp chips' lists them "
          "(default: [SETTING] ChipName)")
      ->type_name("NAME");
}

void addIdentifierOptions(CLI::App& command, TargetOptions& options) {
  command
      .add_option("--vid", options.vendorId, "USB vendor ID of the keyboard (default: [USB] VID)")
      ->check(usbIdValidator())
      ->type_name("ID");
  command
      .add_option("--pid", options.productId, "USB product ID of the keyboard (default: [USB] PID)")
      ->check(usbIdValidator())
      ->type_name("ID");
}

void addInterfaceOption(CLI::App& command, TargetOptions& options) {
  command
      .add_option("--mi", options.interfaceText,
                  "Text the path of the firmware's interface holds, e.g. mi_01 (default: [USB] MI)")
      ->type_name("MI");
}

// Leaves --mi out because udev-rule adds its own option under that name after calling this, and
// CLI11 throws when a name is added twice.
void addTargetOptions(CLI::App& command, TargetOptions& options) {
  addConfigOption(command, options);
  addChipOption(command, options);
  addIdentifierOptions(command, options);
}

std::optional<Target> resolveTarget(const TargetOptions& options, std::string& error,
                                    IdentifierSource identifiers) {
  // Must come before settingsPath(), which takes no argument and so learns of the chosen file only
  // through what this call leaves behind.
  if (!options.configPath.empty()) app::useSettingsFile(options.configPath);
  Target target;
  target.settingsPath = app::settingsPath();
  if (const auto problem = settingsFileProblem(target.settingsPath, target.settingsFileExists)) {
    error = *problem;
    return std::nullopt;
  }
  target.settings = app::readSettings(target.settingsPath);
  const std::string chip = options.chip.empty() ? target.settings.setting.chipName : options.chip;
  // A name the chip table does not know is kept as typed; it is not an error here.
  target.chipName = app::tableSpelling(chip).value_or(chip);
  // When the section does not count, the identifiers stay 0 and the interface text empty unless an
  // option fills them below.
  const bool useUsbSection = identifiers == IdentifierSource::WheneverTheFileExists
                                 ? target.settingsFileExists
                                 : target.settings.equipment.usb != 0;
  if (useUsbSection) {
    target.vendorId = target.settings.usb.vid;
    target.productId = target.settings.usb.pid;
    target.interfaceText = target.settings.usb.mi;
  }
  // The dereference relies on the text having passed usbIdValidator, or parseUsbId elsewhere. Each
  // option replaces its own value alone: --vid without --pid keeps the product ID from the
  // settings.
  if (!options.vendorId.empty()) target.vendorId = *parseUsbId(options.vendorId);
  if (!options.productId.empty()) target.productId = *parseUsbId(options.productId);
  if (!options.interfaceText.empty()) target.interfaceText = options.interfaceText;
  return target;
}

std::optional<Target> resolveTargetOrSay(const TargetOptions& options, const char* command,
                                         IdentifierSource identifiers) {
  std::string error;
  std::optional<Target> target = resolveTarget(options, error, identifiers);
  if (!target) std::fprintf(stderr, "tavrel-isp %s: %s\n", command, error.c_str());
  return target;
}

}  // namespace cli
