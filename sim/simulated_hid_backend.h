// The simulated keyboards offered as the process-wide HID backend:
//
//   sim::SimulatedHidBackend backend;
//   backend.addKeyboard(*sim::KeyboardConfig::forChip("SN8F2251"));
//   platform::installHidBackend(&backend);   // and nullptr when done
//
// Each keyboard shows its extra interfaces and then its ISP interface in the
// HID class; the mouse and keyboard classes list nothing. Every feature
// report transfer lands in the transcript.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"
#include "sim/simulated_keyboard.h"
#include "sim/transcript.h"

namespace sim {

class SimulatedHidBackend final : public platform::HidBackend {
 public:
  SimulatedHidBackend();

  // The keyboard lives as long as the backend; references stay valid.
  // Throws std::invalid_argument for an impossible configuration.
  SimulatedKeyboard& addKeyboard(KeyboardConfig config);
  SimulatedKeyboard& keyboard(std::size_t index);
  std::size_t keyboardCount() const;
  std::string ispPath(std::size_t index) const;  // the keyboard's ISP interface

  Transcript& transcript() { return *transcript_; }
  // The transfers so far and the state of every keyboard now.
  Session session() const;

  std::vector<std::string> interfacePaths(platform::HidInterfaceClass interfaceClass) override;
  platform::HidOpenResult open(const std::string& path, platform::HidAccess access) override;
  // Keyboard k (from 0) is on port "sim-<k + 1>".
  std::string usbPort(const std::string& path) override;
  static std::string portOfKeyboard(std::size_t index);

 private:
  std::shared_ptr<SimulatedKeyboard> keyboardAt(std::size_t index) const;

  std::shared_ptr<Transcript> transcript_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<SimulatedKeyboard>> keyboards_;
};

}  // namespace sim
