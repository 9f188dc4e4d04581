/*
 * Offers simulated keyboards as HID interfaces whose paths carry the keyboard's index and the
 * interface's number. interfacePath builds such a path and parsePath takes it apart again, so
 * open() finds its keyboard without a separate table. Each opened device shares ownership of its
 * keyboard and of the one transcript, from which session() later collects the transfers. mutex_
 * guards only the list of keyboards; their state is behind their own locks.
 */
#include "sim/simulated_hid_backend.h"

#include <charconv>

#include "sim/simulated_hid_device.h"

namespace sim {
namespace {

constexpr std::string_view kPathPrefix = "simulated/keyboard";

// Keyboard 0 and interface 2 give "simulated/keyboard0/interface2". parsePath must change along
// with this.
std::string interfacePath(std::size_t keyboard, std::size_t interfaceNumber) {
  return std::string(kPathPrefix) + std::to_string(keyboard) + "/interface" +
         std::to_string(interfaceNumber);
}

// "simulated/keyboardK/interfaceI" into K and I.
bool parsePath(std::string_view path, std::size_t& keyboard, std::size_t& interfaceNumber) {
  if (!path.starts_with(kPathPrefix)) return false;
  path.remove_prefix(kPathPrefix.size());
  auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), keyboard);
  if (error != std::errc()) return false;
  // from_chars stops at the first character that is no digit, so `end` marks where "/interface"
  // has to begin.
  path.remove_prefix(static_cast<std::size_t>(end - path.data()));
  constexpr std::string_view kInterface = "/interface";
  if (!path.starts_with(kInterface)) return false;
  path.remove_prefix(kInterface.size());
  auto [last, error2] = std::from_chars(path.data(), path.data() + path.size(), interfaceNumber);
  // The number must reach the end of the path; otherwise "interface1x" would open interface 1.
  return error2 == std::errc() && last == path.data() + path.size();
}

}  // namespace

SimulatedHidBackend::SimulatedHidBackend() : transcript_(std::make_shared<Transcript>()) {}

SimulatedKeyboard& SimulatedHidBackend::addKeyboard(KeyboardConfig config) {
  // Built before the lock is taken, so a configuration that throws leaves the list as it was. The
  // list holds pointers, so its growth does not move a keyboard that callers refer to.
  auto keyboard = std::make_shared<SimulatedKeyboard>(std::move(config));
  std::lock_guard lock(mutex_);
  keyboards_.push_back(keyboard);
  return *keyboard;
}

std::shared_ptr<SimulatedKeyboard> SimulatedHidBackend::keyboardAt(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return index < keyboards_.size() ? keyboards_[index] : nullptr;
}

SimulatedKeyboard& SimulatedHidBackend::keyboard(std::size_t index) {
  const std::shared_ptr<SimulatedKeyboard> found = keyboardAt(index);
  if (found == nullptr) {
    throw std::out_of_range("no simulated keyboard number " + std::to_string(index));
  }
  return *found;
}

std::size_t SimulatedHidBackend::keyboardCount() const {
  std::lock_guard lock(mutex_);
  return keyboards_.size();
}

// The extra interfaces take the numbers from 0 and the ISP interface follows them: with two extras
// it is interface 2. An unknown index gives an empty path.
std::string SimulatedHidBackend::ispPath(std::size_t index) const {
  const std::shared_ptr<SimulatedKeyboard> found = keyboardAt(index);
  return found == nullptr ? std::string()
                          : interfacePath(index, found->config().extraInterfaces.size());
}

Session SimulatedHidBackend::session() const {
  Session session;
  session.transfers = transcript_->transfers();
  // Keyboards are added but never removed, so keyboardAt() is not null for an index below the
  // count.
  for (std::size_t index = 0; index < keyboardCount(); ++index) {
    session.devices.push_back(keyboardAt(index)->snapshot(ispPath(index)));
  }
  return session;
}

std::string SimulatedHidBackend::portOfKeyboard(std::size_t index) {
  return "sim-" + std::to_string(index + 1);
}

std::string SimulatedHidBackend::usbPort(const std::string& path) {
  std::size_t keyboard = 0;
  std::size_t interfaceNumber = 0;
  if (!parsePath(path, keyboard, interfaceNumber)) return {};
  return portOfKeyboard(keyboard);
}

std::vector<std::string> SimulatedHidBackend::interfacePaths(
    platform::HidInterfaceClass interfaceClass) {
  std::vector<std::string> paths;
  if (interfaceClass != platform::HidInterfaceClass::Hid) return paths;
  std::lock_guard lock(mutex_);
  for (std::size_t index = 0; index < keyboards_.size(); ++index) {
    // plugged() takes the keyboard's own mutex while mutex_ is held. Keep to that order: a
    // keyboard must not call back into the backend under its lock.
    if (!keyboards_[index]->plugged()) continue;
    const std::size_t interfaces = keyboards_[index]->config().extraInterfaces.size() + 1;
    for (std::size_t number = 0; number < interfaces; ++number) {
      paths.push_back(interfacePath(index, number));
    }
  }
  return paths;
}

platform::HidOpenResult SimulatedHidBackend::open(const std::string& path,
                                                  platform::HidAccess access) {
  platform::HidOpenResult result;
  std::size_t index = 0;
  std::size_t number = 0;
  std::shared_ptr<SimulatedKeyboard> keyboard =
      parsePath(path, index, number) ? keyboardAt(index) : nullptr;
  const std::size_t extras = keyboard ? keyboard->config().extraInterfaces.size() : 0;
  // A number equal to `extras` is the ISP interface, so only larger ones are refused.
  if (keyboard == nullptr || number > extras || !keyboard->plugged()) {
    result.failure = platform::HidOpenFailure::NotFound;
    result.message = path + ": no such simulated interface (unplugged or never added)";
    return result;
  }
  std::optional<ExtraInterface> extra;
  // Stays empty for the ISP interface, which is how the device knows to pass transfers on to the
  // keyboard.
  if (number < extras) extra = keyboard->config().extraInterfaces[number];
  result.device =
      std::make_unique<SimulatedHidDevice>(std::move(keyboard), extra, path, access, transcript_);
  return result;
}

}  // namespace sim
