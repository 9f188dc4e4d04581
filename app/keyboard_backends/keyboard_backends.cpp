/*
 * Builds the process's HID backend in layers, where a recorder or a filter wraps whatever is
 * installed at the moment it is added. simulate() or replay() therefore comes first, then
 * record(), then a narrowing; a replay started after record() would bypass the recorder. The
 * layers are installed as plain pointers, while this object owns them.
 */
#include "app/keyboard_backends/keyboard_backends.h"

#include "app/keyboard_backends/narrowed_backend.h"
#include "platform/hid/hid_backend.h"
#include "sim/recording_hid_backend.h"
#include "sim/replay_hid_backend.h"

namespace app {

KeyboardBackends::KeyboardBackends() = default;

KeyboardBackends::~KeyboardBackends() {
  // Taken down before the backends they point to go; then the simulation.
  platform::installHidBackend(nullptr);
  // Only replay() installs a clock here, so without a replay the clock is left alone.
  if (replayClock_) platform::installClock(nullptr);
}

bool KeyboardBackends::simulate(const SimulationOptions& options, const std::string& chipName,
                                uint16_t& vendorId, uint16_t& productId, std::string& error) {
  simulation_ = Simulation::start(options, chipName, {vendorId, productId}, error);
  if (!simulation_) return false;
  // Each identifier is filled on its own: a given vendor ID stays while a product ID of 0 is
  // replaced.
  if (vendorId == 0) vendorId = simulation_->vendorId();
  if (productId == 0) productId = simulation_->productId();
  return true;
}

KeyboardBackends::Replay KeyboardBackends::replay(const std::string& sessionFile,
                                                  uint16_t& vendorId, uint16_t& productId,
                                                  std::string& error) {
  auto session = sim::readSessionFile(sessionFile, error);
  if (!session) return Replay::Unreadable;
  if (session->interfaces.empty()) return Replay::NoInterfaces;
  // The first transfer tells which interface was used. Without transfers this is empty and matches
  // no recorded interface that has a path, so an identifier of 0 stays 0.
  const std::string talkedTo = session->transfers.empty() ? "" : session->transfers.front().path;
  for (const sim::InterfaceRecord& recorded : session->interfaces) {
    if (recorded.path != talkedTo) continue;
    if (vendorId == 0) vendorId = recorded.vendorId;
    if (productId == 0) productId = recorded.productId;
  }
  // The session is moved away here, so its interfaces and transfers must be read before.
  replay_ = std::make_unique<sim::ReplayHidBackend>(std::move(*session));
  platform::installHidBackend(replay_.get());
  replayClock_ = std::make_unique<platform::VirtualClock>();
  platform::installClock(replayClock_.get());
  return Replay::Started;
}

void KeyboardBackends::record() {
  recorder_ = std::make_unique<sim::RecordingHidBackend>(platform::hidBackend());
  platform::installHidBackend(recorder_.get());
}

void KeyboardBackends::narrowTo(const std::string& path) {
  narrowed_ =
      std::make_unique<NarrowedBackend>(platform::hidBackend(), NarrowedBackend::path(path));
  platform::installHidBackend(narrowed_.get());
}

void KeyboardBackends::narrowToPort(const std::string& port) {
  narrowed_ =
      std::make_unique<NarrowedBackend>(platform::hidBackend(), NarrowedBackend::port(port));
  platform::installHidBackend(narrowed_.get());
}

void KeyboardBackends::unplugSimulated(const std::string& port) {
  if (simulation_) simulation_->setPortPlugged(port, false);
}

bool KeyboardBackends::saveRecording(const std::string& file, std::string& error) const {
  if (!recorder_) return true;
  sim::Session session = recorder_->session();
  // The recorder supplies the session, but its devices are replaced by the simulation's as they
  // stand now.
  if (simulation_) session.devices = simulation_->backend().session().devices;
  return sim::writeSessionFile(file, session, error);
}

std::optional<std::string> KeyboardBackends::replayDivergence(bool runEnded) const {
  if (!replay_) return std::nullopt;
  std::optional<std::string> divergence = replay_->mismatch();
  // A mismatch goes first. Leftovers count only for a run that ended, since one cut short can
  // leave some; three give "the run ended with 3 recorded transfers left".
  if (!divergence && runEnded && replay_->remaining() > 0) {
    divergence =
        "the run ended with " + std::to_string(replay_->remaining()) + " recorded transfers left";
  }
  return divergence;
}

}  // namespace app
