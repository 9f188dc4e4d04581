// --simulate: simulated keyboards of the chosen chip instead of real ones, for
// both programs. On the real clock a run looks like a real flash; on the
// virtual clock it passes in a blink.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "sim/simulated_hid_backend.h"

namespace app {

struct SimulationOptions {
  bool simulate = false;
  bool virtualClock = false;
  std::vector<std::string> settings;  // --sim KEY=VALUE
};

// The identifiers the keyboards should answer to; 0 keeps the simulated
// chip's own.
struct SimulatedIdentifiers {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

// The simulated keyboards of a run, installed as the process's HID backend
// (and the virtual clock, when asked for) for as long as the object lives.
class Simulation {
 public:
  // Null with `error` set when a --sim setting is not understood or the chip
  // has no simulated keyboard.
  static std::unique_ptr<Simulation> start(const SimulationOptions& options,
                                           const std::string& chipName,
                                           SimulatedIdentifiers wanted, std::string& error);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  sim::SimulatedHidBackend& backend() { return backend_; }
  // The identifiers the simulated keyboards answer to.
  uint16_t vendorId() const { return vendorId_; }
  uint16_t productId() const { return productId_; }
  int keyboards() const { return keyboards_; }

  // The simulated cable, for every keyboard at once. Pulled, the keyboards
  // leave the HID backend: opens and transfers fail, a run in progress too.
  // Plugged in again, a keyboard keeps its program memory (flash survives a
  // power cycle) and its boot loader starts idle in user mode; a pending
  // unplug-after is forgotten. Safe from any thread, also while a run thread
  // is mid-transfer.
  void unplugKeyboards();
  void plugKeyboardsIn();
  // One keyboard's cable (from 0); others stay as they are.
  void setKeyboardPlugged(int keyboard, bool pluggedIn);
  // The cable of the keyboard on USB port `port` (sim-1, sim-2, ...).
  void setPortPlugged(const std::string& port, bool pluggedIn);

 private:
  Simulation() = default;
  sim::SimulatedHidBackend backend_;
  std::unique_ptr<platform::VirtualClock> clock_;
  uint16_t vendorId_ = 0;
  uint16_t productId_ = 0;
  int keyboards_ = 0;
};

// The --sim keys, for the help text.
extern const char* const kSimulationHelp;

}  // namespace app
