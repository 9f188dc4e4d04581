// The options of the commands that talk about a keyboard, over the values of
// Config.ini: --config FILE, --chip NAME, --vid ID, --pid ID, --mi TEXT. Each
// command takes only those that mean something to it.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "app/settings.h"

namespace cli {

struct TargetOptions {
  std::string configPath;  // empty: Config.ini in the program folder
  std::string chip;
  std::string vendorId;   // decimal or 0x hex, as typed
  std::string productId;
  std::string interfaceText;  // --mi
};

void addConfigOption(CLI::App& command, TargetOptions& options);
void addChipOption(CLI::App& command, TargetOptions& options);
void addIdentifierOptions(CLI::App& command, TargetOptions& options);
void addInterfaceOption(CLI::App& command, TargetOptions& options);
// --config, --chip, --vid and --pid.
void addTargetOptions(CLI::App& command, TargetOptions& options);

// When the [USB] identifiers count: the update takes them only while
// [Equipment] bUSB is set; the firmware version query whenever the file exists.
enum class IdentifierSource { WithUsbEquipment, WheneverTheFileExists };

// What a command works with once the options are laid over the settings.
struct Target {
  app::Settings settings;
  std::string settingsPath;
  bool settingsFileExists = false;
  std::string chipName;   // the chip table's spelling when the name is known
  uint16_t vendorId = 0;  // 0 when neither the settings nor an option give one
  uint16_t productId = 0;
  std::string interfaceText;  // [USB] MI, or --mi
};

// Reads the settings (from --config, whose folder then takes the program
// folder's place for relative names) and applies the options. nullopt with
// `error` set when the settings file exists but cannot be read.
std::optional<Target> resolveTarget(
    const TargetOptions& options, std::string& error,
    IdentifierSource identifiers = IdentifierSource::WithUsbEquipment);

// The same for a command that stops when the settings cannot be read: the
// message goes to standard error as "tavrel-isp COMMAND: ...".
std::optional<Target> resolveTargetOrSay(
    const TargetOptions& options, const char* command,
    IdentifierSource identifiers = IdentifierSource::WithUsbEquipment);

// A USB identifier as typed: decimal digits ("3141") or "0x" and hex digits
// ("0x0C45"), 1 to 0xFFFF; anything else (0 too: no device has it) is nullopt.
std::optional<uint16_t> parseUsbId(const std::string& text);

}  // namespace cli
