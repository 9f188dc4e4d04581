// The device node behind an interface path, where the system has one (the
// hidraw node on Linux; Windows opens an interface by its path).
#pragma once

#include <optional>
#include <string>

namespace app {

// The node's whole path ("/dev/hidraw3"); nullopt for a path that names no
// node, such as a simulated keyboard's.
std::optional<std::string> deviceNodeOf(const std::string& interfacePath);

}  // namespace app
