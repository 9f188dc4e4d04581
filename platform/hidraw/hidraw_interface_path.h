// Interface paths of hidraw nodes, in the form Windows gives HID interfaces:
//   \\?\hid#vid_0c45&pid_7300&mi_01#hidraw3&000a#{4d1e55b2-f16f-11cf-88cb-001111000030}
// Identifiers are lower-case, because the device helpers search paths for
// "vid_%04x" and "pid_%04x" and the [USB] "MI" text case-sensitively. The
// instance part names the node and the kernel's sequence number of its HID
// device, so a path stops opening once its keyboard is unplugged, even when
// another keyboard gets the same node.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/hid/hid_backend.h"
#include "platform/hidraw/hidraw_node.h"

namespace platform {

std::string hidrawInterfacePath(const HidrawNode& node);

// Whether `path` is the path of `node` as it is now (case does not matter).
bool isPathOf(const HidrawNode& node, std::string_view path);

// The node name inside a path of the form above, in lower case as node names
// are ("hidraw3" also from "...#HIDRAW3&000A#..."); nullopt for any other
// text, and for a name that is no hidraw node's ("hidraw" and digits).
std::optional<std::string> hidrawNodeNameFromPath(std::string_view path);

}  // namespace platform
