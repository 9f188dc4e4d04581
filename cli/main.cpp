// tavrel-isp: the command-line flasher.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_folder_help.h"
#include "app/system_io/system_io.h"
#include "cli/console_hold.h"
#include "cli/exit_status.h"
#include "cli/flash_command.h"
#include "cli/flash_report.h"
#include "cli/info_commands.h"
#include "cli/results_command.h"
#include "cli/results_stats_command.h"

namespace {

// flash --json promises one object whatever the outcome, a usage error too.
void reportUsageErrorAsJson(const CLI::App* flashCommand, const std::vector<std::string>& arguments,
                            const std::string& message) {
  const bool json = std::find(arguments.begin() + 1, arguments.end(), "--json") != arguments.end();
  const bool flash = arguments.size() > 1 && arguments[1] == flashCommand->get_name();
  if (!json || !flash) return;
  cli::FlashReport report;
  report.stage = "usage";
  report.exitStatus = cli::kExitUsage;
  report.message = message;
  std::fputs(cli::reportJson(report).c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  app::useUtf8ConsoleOutput();
  // UTF-8 on every system: file names in them are built into paths as UTF-8.
  std::vector<std::string> arguments = app::programArguments(argc, argv);
  if (arguments.empty()) arguments.emplace_back("tavrel-isp");  // started without even a name
  std::vector<const char*> utf8Argv;
  for (const std::string& argument : arguments) utf8Argv.push_back(argument.c_str());

  CLI::App app{std::string("tavrel-isp: firmware updates for USB keyboards through their ISP "
                           "boot loader.\n") +
               app::settingsFileRule("tavrel-isp")};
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
  cli::ResultsStatsOptions resultsStats;
  const CLI::App* resultsStatsCommand = nullptr;  // under results, added below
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
      {cli::addResultsCommand(app, results),
       [&] {
         return resultsStatsCommand->parsed() ? cli::runResultsStats(resultsStats)
                                              : cli::runResults(results);
       }},
  };
  resultsStatsCommand = cli::addResultsStatsCommand(*commands.back().first, resultsStats);
  const CLI::App* flashCommand = commands.front().first;
  flash.commandLine = arguments;

  if (cli::keepsConsoleOpen(arguments.size(), app::consoleProcessCount())) {
    std::fputs(app.help().c_str(), stdout);
    cli::waitForEnter();
    return cli::kExitUsage;
  }
  try {
    app.parse(static_cast<int>(utf8Argv.size()), utf8Argv.data());
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    reportUsageErrorAsJson(flashCommand, arguments, error.what());
    return cli::kExitUsage;
  }

  for (const auto& [command, run] : commands) {
    if (command->parsed()) return run();
  }
  return cli::kExitUsage;
}
