/*
 * Binds the simulation's options to the caller's SimulationOptions by reference, so that object
 * must still exist when the command line is parsed.
 */
#include "app/simulation/simulation_options.h"

namespace app {

void addSimulationOptions(CLI::App& command, SimulationOptions& options) {
  command.add_flag("--simulate", options.simulate,
                   "Flash simulated keyboards of the chosen chip instead of real ones");
  // Each --sim takes a single value and is repeated for more; otherwise a vector option would also
  // swallow the arguments after it.
  command.add_option("--sim", options.settings, kSimulationHelp)
      ->type_name("KEY=VALUE")
      ->needs("--simulate")
      ->allow_extra_args(false);
  command.add_flag("--virtual-clock", options.virtualClock,
                   "With --simulate: run on a virtual clock, without the protocol's real waits")
      ->needs("--simulate");
}

}  // namespace app
