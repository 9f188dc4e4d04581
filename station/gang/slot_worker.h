// A gang slot's run in a process of its own, so that a slot that crashes or
// hangs never stops another: the update of the keyboard on one USB port,
// through the same update controller as the single station's page, told to
// the station as worker lines (worker_protocol.h) on standard output.
#pragma once

#include <string>
#include <vector>

#include "app/update/update_controller.h"

namespace station {

// What the station asks of a worker. The ISP password is not among it: the
// worker reads it from the settings file, so it never shows on a command line.
struct SlotWorkerRequest {
  std::string port;
  app::UpdateTarget target;  // its password is ignored
  std::string settingsPath;
  std::vector<std::string> simulationArguments;  // --simulate and its options, or none
};

// The worker's arguments (after the program's name and the worker's own
// leading arguments).
std::vector<std::string> slotWorkerArguments(const SlotWorkerRequest& request);

// The worker itself, given those arguments (argv[0] is the program's name):
// exits 0 when it ran the update to a result (passed or not), 64 for
// arguments it does not understand.
int slotWorkerMain(int argc, char** argv);

}  // namespace station
