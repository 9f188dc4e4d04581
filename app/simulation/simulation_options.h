// The command-line options of the simulation, the same in both programs:
// --simulate, --sim KEY=VALUE and --virtual-clock.
#pragma once

#include <CLI/CLI.hpp>

#include "app/simulation/simulation.h"

namespace app {

void addSimulationOptions(CLI::App& command, SimulationOptions& options);

}  // namespace app
