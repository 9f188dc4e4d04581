// --simulate for the desktop program: simulated keyboards of the configured
// chip (SN8F2251 when the settings name none) that answer to the configured
// identifiers, and a generated demo image when the settings name no image,
// so a first start without any settings can flash at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/main_dialog/main_dialog.h"
#include "app/settings.h"
#include "app/simulation/simulation.h"
#include "app/demo_image_file/demo_image_file.h"

namespace app {

// `setup.setPlugged` reaches `simulation`: call it only while this lives.
struct DesktopSimulation {
  std::unique_ptr<Simulation> simulation;
  SimulationSetup setup;
  // The demo image (when the settings name no image), removed when this ends.
  std::optional<DemoImageFile> demoImage;
};

// nullopt with `error` set when the simulation cannot start or the demo image
// cannot be written.
std::optional<DesktopSimulation> startDesktopSimulation(const SimulationOptions& options,
                                                        const Settings& settings, std::string& error);

}  // namespace app
