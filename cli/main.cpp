// tavrel-isp: the command-line flasher.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

#include "cli/exit_status.h"
#include "cli/flash_command.h"
#include "cli/flash_report.h"
#include "cli/info_commands.h"
#ifdef SNX_HAVE_JOURNAL
#include "cli/results_command.h"
#endif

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
#ifdef SNX_HAVE_JOURNAL
  cli::ResultsOptions results;
#endif
  CLI::App* flashCommand = cli::addFlashCommand(app, flash);
  CLI::App* listCommand = cli::addListCommand(app, list);
  CLI::App* checksumCommand = cli::addChecksumCommand(app, checksum);
  CLI::App* settingsCommand = cli::addSettingsCommand(app, settings);
  CLI::App* firmwareVersionCommand = cli::addFirmwareVersionCommand(app, firmwareVersion);
#ifndef _WIN32
  CLI::App* udevRuleCommand = cli::addUdevRuleCommand(app, udevRule);  // udev is Linux's
#endif
  CLI::App* chipsCommand = cli::addChipsCommand(app);
#ifdef SNX_HAVE_JOURNAL
  CLI::App* resultsCommand = cli::addResultsCommand(app, results);  // no journal on Windows yet
#endif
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

  if (flashCommand->parsed()) return cli::runFlash(flash);
  if (listCommand->parsed()) return cli::runList(list);
  if (checksumCommand->parsed()) return cli::runChecksum(checksum);
  if (settingsCommand->parsed()) return cli::runSettings(settings);
  if (firmwareVersionCommand->parsed()) return cli::runFirmwareVersion(firmwareVersion);
#ifndef _WIN32
  if (udevRuleCommand->parsed()) return cli::runUdevRule(udevRule);
#endif
  if (chipsCommand->parsed()) return cli::runChips();
#ifdef SNX_HAVE_JOURNAL
  if (resultsCommand->parsed()) return cli::runResults(results);
#endif
  return cli::kExitUsage;
}
