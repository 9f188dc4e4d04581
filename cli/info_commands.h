// The commands that look without flashing: list, checksum, settings,
// fw-version, udev-rule, chips.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "app/simulation/simulation_options.h"
#include "cli/target_options.h"

namespace cli {

struct ListOptions {
  TargetOptions target;
  app::SimulationOptions simulation;
  bool all = false;
  bool json = false;
};
CLI::App* addListCommand(CLI::App& app, ListOptions& options);
int runList(const ListOptions& options);

struct ChecksumOptions {
  TargetOptions target;
  std::string image;
};
CLI::App* addChecksumCommand(CLI::App& app, ChecksumOptions& options);
int runChecksum(const ChecksumOptions& options);

CLI::App* addSettingsCommand(CLI::App& app, TargetOptions& options);
int runSettings(const TargetOptions& options);

CLI::App* addFirmwareVersionCommand(CLI::App& app, TargetOptions& options);
int runFirmwareVersion(const TargetOptions& options);

struct UdevRuleOptions {
  TargetOptions target;
  bool install = false;
  bool everyBootLoader = false;  // the boot loaders of all chip series (the package's rule)
  std::string group;             // empty: the uaccess tag alone
  std::string rulesFile = "/etc/udev/rules.d/70-tavrel-isp.rules";
};
CLI::App* addUdevRuleCommand(CLI::App& app, UdevRuleOptions& options);
int runUdevRule(const UdevRuleOptions& options);

CLI::App* addChipsCommand(CLI::App& app, bool& json);
int runChips(bool json);

}  // namespace cli
