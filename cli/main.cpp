// tavrel-isp: the command-line flasher.
#include <CLI/CLI.hpp>

#include "cli/exit_status.h"
#include "cli/flash_command.h"
#include "cli/info_commands.h"

int main(int argc, char** argv) {
  CLI::App app{"tavrel-isp: firmware updates for USB keyboards through their ISP boot loader.\n"
               "Settings come from Config.ini beside the program (or --config FILE)."};
  app.require_subcommand(1);

  cli::FlashOptions flash;
  cli::ListOptions list;
  cli::ChecksumOptions checksum;
  cli::TargetOptions settings;
  cli::TargetOptions firmwareVersion;
  cli::UdevRuleOptions udevRule;
  CLI::App* flashCommand = cli::addFlashCommand(app, flash);
  CLI::App* listCommand = cli::addListCommand(app, list);
  CLI::App* checksumCommand = cli::addChecksumCommand(app, checksum);
  CLI::App* settingsCommand = cli::addSettingsCommand(app, settings);
  CLI::App* firmwareVersionCommand = cli::addFirmwareVersionCommand(app, firmwareVersion);
  CLI::App* udevRuleCommand = cli::addUdevRuleCommand(app, udevRule);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return cli::kExitUsage;
  }

  if (flashCommand->parsed()) return cli::runFlash(flash);
  if (listCommand->parsed()) return cli::runList(list);
  if (checksumCommand->parsed()) return cli::runChecksum(checksum);
  if (settingsCommand->parsed()) return cli::runSettings(settings);
  if (firmwareVersionCommand->parsed()) return cli::runFirmwareVersion(firmwareVersion);
  if (udevRuleCommand->parsed()) return cli::runUdevRule(udevRule);
  return cli::kExitUsage;
}
