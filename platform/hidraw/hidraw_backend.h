// The HID backend of Linux: hidraw nodes described by sysfs.
//
// Only the HID interface class lists interfaces. Linux has no separate mouse
// and keyboard interface classes (their hidraw nodes are among the HID ones),
// so those classes list nothing and the discovery's second and third passes
// find nothing new.
#pragma once

#include "platform/hid/hid_backend.h"
#include "platform/system_roots/system_roots.h"

namespace platform {

class HidrawBackend final : public HidBackend {
 public:
  explicit HidrawBackend(SystemRoots roots);

  std::vector<std::string> interfacePaths(HidInterfaceClass interfaceClass) override;
  std::string usbPort(const std::string& path) override;
  // ReadWrite opens the node; None reads sysfs only, so an interface the user
  // may not open still shows its attributes and report description.
  HidOpenResult open(const std::string& path, HidAccess access) override;

 private:
  SystemRoots roots_;
};

}  // namespace platform
