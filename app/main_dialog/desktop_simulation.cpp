#include "app/main_dialog/desktop_simulation.h"

#include <algorithm>

namespace app {

std::optional<DesktopSimulation> startDesktopSimulation(const SimulationOptions& options,
                                                        const Settings& settings, std::string& error) {
  DesktopSimulation result;
  SimulationSetup& setup = result.setup;
  setup.chipName = settings.setting.chipName.empty() ? kDemoChipName : settings.setting.chipName;
  const bool usbEquipment = settings.equipment.usb != 0;
  const SimulatedIdentifiers wanted{usbEquipment ? settings.usb.vid : uint16_t{0},
                                    usbEquipment ? settings.usb.pid : uint16_t{0}};
  // A gang station has a keyboard for each slot, unless the options say how many.
  SimulationOptions simulated = options;
  const bool countGiven =
      std::any_of(options.settings.begin(), options.settings.end(),
                  [](const std::string& setting) { return setting.starts_with("keyboards="); });
  if (settings.station.slots > 1 && !countGiven)
    simulated.settings.push_back("keyboards=" + std::to_string(settings.station.slots));
  result.simulation = Simulation::start(simulated, setup.chipName, wanted, error);
  if (!result.simulation) return std::nullopt;
  setup.vendorId = result.simulation->vendorId();
  setup.productId = result.simulation->productId();
  // The simulation lives in `result` beside the setup; moving it keeps the address.
  setup.setPlugged = [simulation = result.simulation.get()](bool pluggedIn) {
    if (pluggedIn) {
      simulation->plugKeyboardsIn();
    } else {
      simulation->unplugKeyboards();
    }
  };
  setup.keyboards = result.simulation->keyboards();
  setup.setKeyboardPlugged = [simulation = result.simulation.get()](int keyboard, bool pluggedIn) {
    simulation->setKeyboardPlugged(keyboard, pluggedIn);
  };
  setup.workerArguments = {"--simulate"};
  for (const std::string& setting : simulated.settings)
    setup.workerArguments.insert(setup.workerArguments.end(), {"--sim", setting});
  if (simulated.virtualClock) setup.workerArguments.push_back("--virtual-clock");

  // An image the settings name is kept even when it is missing or a folder:
  // the run then fails as it would without --simulate, rather than a demo
  // image hiding the wrong setting.
  setup.imagePath = imagePath(settings);
  if (setup.imagePath.empty()) {
    result.demoImage = writeDemoImageFile(setup.chipName, error);
    if (!result.demoImage) return std::nullopt;
    setup.imagePath = result.demoImage->path;
  }
  const int keyboards = result.simulation->keyboards();
  setup.notice = "Simulation: " + std::to_string(keyboards) + " simulated " + setup.chipName +
                 (keyboards == 1 ? " keyboard" : " keyboards") + ", no hardware is used";
  return result;
}

}  // namespace app
