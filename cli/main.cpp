// tavrel-isp: the command-line flasher.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/chip_catalog/chip_names.h"
#include "app/program_folder_help.h"
#include "app/system_io/system_io.h"
#include "cli/bash_completion.h"
#include "cli/command_suggestion.h"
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

// A parse error as other command-line tools say one: the program (and the
// command) first, an unknown command named with the nearest known one, and
// where the help is. `command` is the command that was parsed, if any.
void sayParseError(const CLI::App& app, const CLI::App* command,
                   const std::vector<std::string>& arguments, const std::string& error) {
  std::vector<std::string> names;
  for (const CLI::App* each : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(each->get_name());
  std::string message = error;
  if (command == nullptr && arguments.size() > 1 && !arguments[1].starts_with("-")) {
    message = cli::unknownCommandMessage(arguments[1], names);
  } else if (command == nullptr && arguments.size() == 1) {
    message = cli::unknownCommandMessage("", names);
  }
  // The command as typed, down to the subcommand parsed ("tavrel-isp results stats").
  std::string who = "tavrel-isp";
  for (const CLI::App* level = command; level != nullptr;) {
    who += " " + level->get_name();
    const auto deeper = level->get_subcommands([](const CLI::App* sub) { return sub->parsed(); });
    level = deeper.empty() ? nullptr : deeper.front();
  }
  std::fprintf(stderr, "%s: %s\nRun '%s --help' for more information.\n", who.c_str(),
               message.c_str(), who.c_str());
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
  app.set_version_flag("-V,--version", "tavrel-isp " TAVREL_ISP_VERSION);

  cli::FlashOptions flash;
  cli::ListOptions list;
  cli::ChecksumOptions checksum;
  cli::TargetOptions settings;
  cli::TargetOptions firmwareVersion;
#ifndef _WIN32
  cli::UdevRuleOptions udevRule;
#endif
  bool chipsJson = false;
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
      {cli::addChipsCommand(app, chipsJson), [&] { return cli::runChips(chipsJson); }},
      {cli::addResultsCommand(app, results),
       [&] {
         return resultsStatsCommand->parsed() ? cli::runResultsStats(resultsStats)
                                              : cli::runResults(results);
       }},
  };
  resultsStatsCommand = cli::addResultsStatsCommand(*commands.back().first, resultsStats);
  const CLI::App* flashCommand = commands.front().first;
  flash.commandLine = arguments;

  // For the package's build: the completion script of this very command table.
  if (arguments.size() == 2 && arguments[1] == "--bash-completion") {
    std::fputs(cli::bashCompletion(app, app::chipNames()).c_str(), stdout);
    return cli::kExitPassed;
  }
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
    const auto parsed = std::find_if(commands.begin(), commands.end(),
                                     [](const auto& command) { return command.first->parsed(); });
    sayParseError(app, parsed != commands.end() ? parsed->first : nullptr, arguments, error.what());
    reportUsageErrorAsJson(flashCommand, arguments, error.what());
    return cli::kExitUsage;
  }

  for (const auto& [command, run] : commands) {
    if (command->parsed()) return run();
  }
  return cli::kExitUsage;
}
