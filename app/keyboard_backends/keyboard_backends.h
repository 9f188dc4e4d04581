// The keyboards a run talks to, stacked as the process's HID backend: the
// system's, or simulated or replayed ones, with a recorder over them when
// asked and a filter down to one interface on top. What it installs it takes
// down again when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/simulation/simulation.h"

namespace sim {
class RecordingHidBackend;
class ReplayHidBackend;
}  // namespace sim

namespace app {

class NarrowedBackend;

class KeyboardBackends {
 public:
  KeyboardBackends();
  ~KeyboardBackends();
  KeyboardBackends(const KeyboardBackends&) = delete;
  KeyboardBackends& operator=(const KeyboardBackends&) = delete;

  // Simulated keyboards instead of real ones. An identifier of 0 becomes the
  // simulated keyboards' own. False with `error` as Simulation::start says.
  bool simulate(const SimulationOptions& options, const std::string& chipName, uint16_t& vendorId,
                uint16_t& productId, std::string& error);

  enum class Replay { Started, Unreadable, NoInterfaces };
  // A recorded session served back instead of real keyboards, on a virtual
  // clock: a replay answers at once, so its waits would only cost time. An
  // identifier of 0 becomes that of the interface the session talked to.
  // Unreadable (with `error`) and NoInterfaces install nothing.
  Replay replay(const std::string& sessionFile, uint16_t& vendorId, uint16_t& productId,
                std::string& error);
  bool replaying() const { return replay_ != nullptr; }

  // Records every transfer from now on, over what is installed.
  void record();
  // Narrows what is installed to the one interface at `path`: every step
  // (wait, access check, the engine's discovery) sees only that keyboard.
  void narrowTo(const std::string& path);
  // Narrows what is installed to the interfaces on one USB port: a gang
  // slot's keyboard, also after it re-enumerates on that port.
  void narrowToPort(const std::string& port);
  // Pulls the cable of the simulated keyboard on `port`; nothing without --simulate.
  void unplugSimulated(const std::string& port);

  // Writes what was recorded, with the simulated keyboards' memory, to
  // `file`; false with `error` when it cannot. True when nothing recorded.
  bool saveRecording(const std::string& file, std::string& error) const;
  // Where the run left the replayed session, in words; nullopt when it kept
  // to it or nothing is replayed. A run that got to its end (`runEnded`) must
  // also have used every recorded transfer.
  std::optional<std::string> replayDivergence(bool runEnded) const;

 private:
  std::unique_ptr<Simulation> simulation_;
  std::unique_ptr<sim::ReplayHidBackend> replay_;
  std::unique_ptr<platform::VirtualClock> replayClock_;
  std::unique_ptr<sim::RecordingHidBackend> recorder_;
  std::unique_ptr<NarrowedBackend> narrowed_;
};

}  // namespace app
