/*
 * Answers an enumeration with the one configured path, or with nothing while the inner backend
 * does not list it.
 */
#include "app/keyboard_backends/single_device_backend.h"

#include <algorithm>

namespace app {

std::vector<std::string> SingleDeviceBackend::interfacePaths(
    platform::HidInterfaceClass interfaceClass) {
  const std::vector<std::string> all = inner_.interfacePaths(interfaceClass);
  if (std::find(all.begin(), all.end(), path_) == all.end()) return {};
  return {path_};
}

}  // namespace app
