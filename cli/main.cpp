// tavrel-isp: the command-line flasher.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "cli/exit_status.h"
#include "cli/flash_command.h"
#include "cli/flash_report.h"
#include "cli/info_commands.h"
#include "cli/results_command.h"

namespace {

// flash --json promises one object whatever the outcome, a usage error too.
void reportUsageErrorAsJson(const CLI::App* flashCommand, int argc, char** argv,
                            const std::string& message) {
  const bool json = std::any_of(argv + 1, argv + argc, [](const char* argument) {
    return std::string(argument) == "--json";
  });
  const bool flash = argc > 1 && std::string(argv[1]) == flashCommand->get_name();
  if (!json || !flash) return;
  cli::FlashReport report;
  report.stage = "usage";
  report.exitStatus = cli::kExitUsage;
  report.message = message;
  std::fputs(cli::reportJson(report).c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tavrel-isp: firmware updates for USB keyboards through their ISP boot loader.\n"
               "Settings come from Config.ini in the program folder: beside the program, or\n"
               "$XDG_CONFIG_HOME/tavrel (~/.config/tavrel) for a copy installed under /usr.\n"
               "--config FILE names another."};
  app.require_subcommand(1);
  app.set_version_flag("--version", "tavrel-isp " TAVREL_ISP_VERSION);

  cli::FlashOptions flash;
  cli::ListOptions list;
  cli::ChecksumOptions checksum;
  cli::TargetOptions settings;
  cli::TargetOptions firmwareVersion;
#ifndef _WIN32
  cli::UdevRuleOptions udevRule;
#endif
  cli::ResultsOptions results;
  // Each command and what runs it once it was parsed.
  const std::vector<std::pair<CLI::App*, std::function<int()>>> commands = {
      {cli::addFlashCommand(app, flash), [&] { return cli::runFlash(flash); }},
      {cli::addListCommand(app, list), [&] { return cli::runList(list); }},
      {cli::addChecksumCommand(app, checksum), [&] { return cli::runChecksum(checksum); }},
      {cli::addSettingsCommand(app, settings), [&] { return cli::runSettings(settings); }},
      {cli::addFirmwareVersionCommand(app, firmwareVersion),
       [&] { return cli::runFirmwareVersion(firmwareVersion); }},
#ifndef _WIN32
      // udev is Linux's.
      {cli::addUdevRuleCommand(app, udevRule), [&] { return cli::runUdevRule(udevRule); }},
#endif
      {cli::addChipsCommand(app), [] { return cli::runChips(); }},
      // No journal on Windows yet.
      {cli::addResultsCommand(app, results), [&] { return cli::runResults(results); }},
  };
  const CLI::App* flashCommand = commands.front().first;
  flash.commandLine.assign(argv, argv + argc);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    reportUsageErrorAsJson(flashCommand, argc, argv, error.what());
    return cli::kExitUsage;
  }

  for (const auto& [command, run] : commands) {
    if (command->parsed()) return run();
  }
  return cli::kExitUsage;
}
