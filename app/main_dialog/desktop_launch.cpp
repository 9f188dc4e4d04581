/*
 * Turns the command line into options, and the options into the desktop program's start data.
 * readDesktopOptions comes first; only its nullopt lets the program go on to launchDesktop, whose
 * result removeTemporaryFiles later works on.
 */
#include "app/main_dialog/desktop_launch.h"

#include <CLI/CLI.hpp>

#include "app/program_folder.h"
#include "app/program_folder_help.h"
#include "app/simulation/simulation_options.h"
#include "diag/product_version.h"
#include "diag/text_format.h"

namespace app {

std::optional<int> readDesktopOptions(int argc, const char* const* argv, DesktopOptions& options) {
  CLI::App parser{"KorvelDIRuriveTool: the firmware update station for USB keyboards.\n" +
                  settingsFileRule("KorvelDIRuriveTool")};
  // The form of tavrel-isp --version: the program's name and its release.
  const diag::ProductVersion version = diag::productVersion();
  parser.set_version_flag("-V,--version", diag::formatText("KorvelDIRuriveTool %d.%d.%d", version.major,
                                                           version.minor, version.build));
  parser.add_option("--config", options.configPath, kConfigOptionHelp)->check(CLI::ExistingFile);
  addSimulationOptions(parser, options.simulation);
  try {
    parser.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // exit() prints the help, version or error text and gives 0 for the first two; CLI11's
    // differing error codes all become 64.
    const int status = parser.exit(error);
    return status == 0 ? 0 : kDesktopUsageStatus;
  }
  return std::nullopt;
}

std::optional<DesktopLaunch> launchDesktop(const DesktopOptions& options, ProgramIdentity identity,
                                           std::string& error) {
  // Must precede desktopStart, which takes the settings snapshot.
  if (!options.configPath.empty()) useSettingsFile(options.configPath);
  DesktopLaunch launch{desktopStart(std::move(identity)), std::nullopt};
  if (options.simulation.simulate) {
    launch.simulation =
        startDesktopSimulation(options.simulation, launch.start.settings.settings, error);
    if (!launch.simulation) return std::nullopt;
    // The plug callbacks in this copy point at the Simulation on the heap, so they survive a move
    // of the launch but not the end of launch.simulation.
    launch.start.simulation = launch.simulation->setup;
  }
  return launch;
}

void removeTemporaryFiles(DesktopLaunch& launch) {
  // A demo image exists only when a simulation runs and the settings name no image.
  if (launch.simulation && launch.simulation->demoImage) launch.simulation->demoImage->folder.remove();
}

}  // namespace app
