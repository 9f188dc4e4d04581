/*
 * Lists the hidraw nodes as interface paths and turns such a path back into a device. A path is
 * not relied on by itself: its node name is taken out, the node is read again, and the two must
 * match before a port or a device is handed out. What was read then moves into the device, with an
 * open descriptor when reports are to be exchanged. Open failures come back as a kind and a
 * message.
 */
#include "platform/hidraw/hidraw_backend.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/hid/system_hid_backend.h"
#include "platform/hidraw/hidraw_device.h"
#include "platform/hidraw/hidraw_interface_path.h"

namespace platform {
namespace {

HidOpenResult openFailure(HidOpenFailure failure, std::string message) {
  return {nullptr, failure, std::move(message)};
}

// Sorts the errno of a failed open by what the user can do about it: rights, a missing device, or
// anything else. The number is passed in because building the texts could change errno.
HidOpenResult nodeOpenFailure(const HidrawNode& node, int error) {
  const std::string nodeName = node.devNode.string();
  switch (error) {
    case EACCES:
    case EPERM:
      return openFailure(
          HidOpenFailure::PermissionDenied,
          "Cannot open " + nodeName + " for reading and writing: " + std::strerror(error) +
              ". Install the tool's udev rule for this keyboard (70-tavrel-isp.rules, which "
              "gives the logged-in user and the plugdev group access), then plug the keyboard "
              "in again.");
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return openFailure(
          HidOpenFailure::NotFound,
          "Cannot open " + nodeName + ": " + std::strerror(error) +
              ". The keyboard was unplugged or its node was not created; plug it in again.");
    default:
      return openFailure(HidOpenFailure::Other,
                         "Cannot open " + nodeName + ": " + std::strerror(error) + ".");
  }
}

}  // namespace

HidrawBackend::HidrawBackend(SystemRoots roots) : roots_(std::move(roots)) {}

std::vector<std::string> HidrawBackend::interfacePaths(HidInterfaceClass interfaceClass) {
  std::vector<std::string> paths;
  if (interfaceClass != HidInterfaceClass::Hid) return paths;
  for (const std::string& name : hidrawNodeNames(roots_)) {
    const auto node = readHidrawNode(roots_, name);
    // A node can vanish between the listing and this read; it is passed over and the others are
    // still listed.
    if (!node) continue;
    std::string path = hidrawInterfacePath(*node);
    // A path of 255 characters is listed, one of 256 is left out.
    if (path.size() <= kMaxInterfacePathLength) paths.push_back(std::move(path));
  }
  return paths;
}

std::string HidrawBackend::usbPort(const std::string& path) {
  const auto name = hidrawNodeNameFromPath(path);
  if (!name) return {};
  const auto node = readHidrawNode(roots_, *name);
  // A path whose node number now belongs to another device gets an empty port, not that device's
  // port.
  return node && isPathOf(*node, path) ? node->usbPort : std::string();
}

HidOpenResult HidrawBackend::open(const std::string& path, HidAccess access) {
  const auto name = hidrawNodeNameFromPath(path);
  if (!name) {
    return openFailure(HidOpenFailure::NotFound,
                       "\"" + path + "\" is not the path of a hidraw interface.");
  }
  // The path must still name the same device: a node number alone may by now
  // belong to another keyboard.
  auto node = readHidrawNode(roots_, *name);
  if (!node || !isPathOf(*node, path)) {
    return openFailure(HidOpenFailure::NotFound,
                       "The HID interface \"" + path +
                           "\" is no longer present. Plug the keyboard in and search again.");
  }
  // Stays invalid for access None; the device then describes itself from sysfs and refuses to
  // exchange reports.
  UniqueFd fd;
  if (access == HidAccess::ReadWrite) {
    // Non-blocking, because the device does its waiting in poll, where a time limit can be kept.
    // Close-on-exec keeps the node from being inherited by programs this process starts.
    fd.reset(::open(node->devNode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return nodeOpenFailure(*node, errno);
  }
  const std::filesystem::path descriptorFile = reportDescriptorFile(roots_, *name);
  return {std::make_unique<HidrawDevice>(std::move(*node), descriptorFile, std::move(fd)),
          HidOpenFailure::None, ""};
}

HidBackend& systemHidBackend() {
  // Never destroyed: a worker still running when the process ends keeps using it.
  static HidrawBackend& backend = *new HidrawBackend(systemRoots());
  return backend;
}

}  // namespace platform
