// --simulate: the same flash against simulated keyboards of the chosen chip,
// on the real clock (it looks like a real flash) or, with --virtual-clock,
// in a blink.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "sim/simulated_hid_backend.h"

namespace cli {

struct SimulationOptions {
  bool simulate = false;
  bool virtualClock = false;
  std::vector<std::string> settings;  // --sim KEY=VALUE
};

void addSimulationOptions(CLI::App& command, SimulationOptions& options);

// The simulated keyboards of a run, installed as the process's HID backend
// (and the virtual clock, when asked for) for as long as the object lives.
class Simulation {
 public:
  // Null with `error` set when a --sim setting is not understood.
  static std::unique_ptr<Simulation> start(const SimulationOptions& options,
                                           const std::string& chipName, std::string& error);
  ~Simulation();

  sim::SimulatedHidBackend& backend() { return backend_; }
  // The identifiers the simulated keyboards answer to.
  uint16_t vendorId() const { return vendorId_; }
  uint16_t productId() const { return productId_; }

 private:
  Simulation() = default;
  sim::SimulatedHidBackend backend_;
  std::unique_ptr<platform::VirtualClock> clock_;
  uint16_t vendorId_ = 0;
  uint16_t productId_ = 0;
};

// The --sim keys, for the help text.
extern const char* const kSimulationHelp;

}  // namespace cli
