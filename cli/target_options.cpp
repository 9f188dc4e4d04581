#include "cli/target_options.h"

#include "app/program_folder.h"

namespace cli {

std::optional<uint16_t> parseUsbId(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > (hex ? 4u : 5u)) return std::nullopt;
  unsigned long value = 0;
  for (const char c : digits) {
    const bool decimal = c >= '0' && c <= '9';
    const bool letter = hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    if (!decimal && !letter) return std::nullopt;
  }
  value = std::stoul(digits, nullptr, hex ? 16 : 10);
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

CLI::Validator usbIdValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return parseUsbId(text) ? "" : "'" + text + "' is not a USB identifier (0 to 65535, or 0x0000 to 0xFFFF)";
      },
      "ID");
}

void addTargetOptions(CLI::App& command, TargetOptions& options) {
  command.add_option("--config", options.configPath, "Settings file (default: Config.ini beside the program)")
      ->check(CLI::ExistingFile);
  command.add_option("--chip", options.chip, "Chip name, e.g. SN8F2251 or SN32F24x (default: [SETTING] ChipName)");
  command.add_option("--vid", options.vendorId, "USB vendor ID of the keyboard (default: [USB] VID)")
      ->check(usbIdValidator());
  command.add_option("--pid", options.productId, "USB product ID of the keyboard (default: [USB] PID)")
      ->check(usbIdValidator());
}

Target resolveTarget(const TargetOptions& options) {
  if (!options.configPath.empty()) app::useSettingsFile(options.configPath);
  Target target;
  target.settingsPath = app::settingsPath();
  target.settings = app::readSettings(target.settingsPath);
  target.chipName = options.chip.empty() ? target.settings.setting.chipName : options.chip;
  // The identifiers come from [USB] only while [Equipment] bUSB says the USB
  // equipment is in use, as on the desktop program's update page.
  if (target.settings.equipment.usb != 0) {
    target.vendorId = target.settings.usb.vid;
    target.productId = target.settings.usb.pid;
  }
  if (!options.vendorId.empty()) target.vendorId = *parseUsbId(options.vendorId);
  if (!options.productId.empty()) target.productId = *parseUsbId(options.productId);
  return target;
}

}  // namespace cli
