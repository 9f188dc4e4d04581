// The options every command that talks about a keyboard takes, over the values
// of Config.ini: --config FILE, --chip NAME, --vid ID, --pid ID.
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
};

void addTargetOptions(CLI::App& command, TargetOptions& options);

// What a command works with once the options are laid over the settings.
struct Target {
  app::Settings settings;
  std::string settingsPath;
  std::string chipName;
  uint16_t vendorId = 0;   // 0 when neither the settings nor an option give one
  uint16_t productId = 0;
};

// Reads the settings (from --config, whose folder then takes the program
// folder's place for relative names) and applies the options.
Target resolveTarget(const TargetOptions& options);

// A USB identifier as typed: decimal digits ("3141") or "0x" and hex digits
// ("0x0C45"), at most 0xFFFF; anything else is nullopt.
std::optional<uint16_t> parseUsbId(const std::string& text);

// A CLI11 validator for the identifier options.
CLI::Validator usbIdValidator();

}  // namespace cli
