/*
 * Joins the hidraw node name found in an interface path to the dev folder of the system roots.
 */
#include "app/keyboard_access/device_node.h"

#include "platform/hidraw/hidraw_interface_path.h"
#include "platform/system_roots/system_roots.h"

namespace app {

std::optional<std::string> deviceNodeOf(const std::string& interfacePath) {
  const auto node = platform::hidrawNodeNameFromPath(interfacePath);
  if (!node) return std::nullopt;
  return (platform::systemRoots().dev / *node).string();
}

}  // namespace app
