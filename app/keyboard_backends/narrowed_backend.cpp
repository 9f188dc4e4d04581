/*
 * Filters the inner backend's enumeration through a predicate; opening a path passes through
 * unfiltered.
 */
#include "app/keyboard_backends/narrowed_backend.h"

namespace app {

NarrowedBackend::Keep NarrowedBackend::path(std::string path) {
  return [path = std::move(path)](platform::HidBackend&, const std::string& candidate) {
    return candidate == path;
  };
}

// The inner backend is asked for the port at every enumeration, so a keyboard that returns under
// another path still matches.
NarrowedBackend::Keep NarrowedBackend::port(std::string port) {
  return [port = std::move(port)](platform::HidBackend& inner, const std::string& candidate) {
    return inner.usbPort(candidate) == port;
  };
}

std::vector<std::string> NarrowedBackend::interfacePaths(
    platform::HidInterfaceClass interfaceClass) {
  std::vector<std::string> kept;
  for (std::string& path : inner_.interfacePaths(interfaceClass)) {
    if (keep_(inner_, path)) kept.push_back(std::move(path));
  }
  return kept;
}

}  // namespace app
