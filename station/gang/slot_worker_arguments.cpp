// The worker's command line as the station writes it; slot_worker.cpp reads it.
#include "station/gang/slot_worker.h"

namespace station {

// The option names must match those slotWorkerMain declares, since an unknown one ends the worker
// with status 64. Each value is an element of its own, so a path with blanks needs no quoting
// here.
std::vector<std::string> slotWorkerArguments(const SlotWorkerRequest& request) {
  const app::UpdateTarget& target = request.target;
  std::vector<std::string> arguments = {"--port",    request.port,
                                        "--config",  request.settingsPath,
                                        "--chip",    target.chipName,
                                        "--image",   target.imagePath,
                                        "--vid",     std::to_string(target.vendorId),
                                        "--pid",     std::to_string(target.productId),
                                        "--poll-ms", std::to_string(target.pollPeriodMs)};
  // These go last; SlotRun puts the program's name and leading arguments before the whole list.
  arguments.insert(arguments.end(), request.simulationArguments.begin(),
                   request.simulationArguments.end());
  return arguments;
}

}  // namespace station
