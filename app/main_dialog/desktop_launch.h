// The desktop program's start, the same for every front end: its command
// line (--config, the simulation options, --help, --version), the settings
// file, the settings snapshot and the simulated keyboards.
#pragma once

#include <optional>
#include <string>

#include "app/main_dialog/desktop_simulation.h"
#include "app/main_dialog/main_dialog.h"
#include "app/simulation/simulation.h"

namespace app {

struct DesktopOptions {
  std::string configPath;
  SimulationOptions simulation;
};

// The status of a command line the program ends on: a usage error.
inline constexpr int kDesktopUsageStatus = 64;

// Reads the command line into `options`. Answers the exit status when the
// program ends here (help or version printed: 0; a usage error, printed: 64).
std::optional<int> readDesktopOptions(int argc, const char* const* argv, DesktopOptions& options);

struct DesktopLaunch {
  DesktopStart start;
  // Lives as long as the session: the session's plug calls reach it.
  std::optional<DesktopSimulation> simulation;
};

// The settings file the options name (or the one in the program folder), read
// once, and the simulation started when asked. nullopt with `error` set when
// the simulation cannot start.
std::optional<DesktopLaunch> launchDesktop(const DesktopOptions& options, ProgramIdentity identity,
                                           std::string& error);

// Removes what the launch left in temporary folders (the simulation's demo
// image). A front end calls it just before it ends the process at once,
// which runs no destructor; the simulation itself stays, as a run may still
// be using it.
void removeTemporaryFiles(DesktopLaunch& launch);

}  // namespace app
