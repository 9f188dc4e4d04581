// The HID backend of Windows: device interface sets of SetupAPI, and HID.DLL
// on handles of CreateFile. Interface paths are the system's own
// (\\?\hid#vid_0c45&pid_7300&mi_01#...#{4d1e55b2-f16f-11cf-88cb-001111000030}),
// in UTF-8.
//
// The HID class lists the HID interfaces; the mouse and keyboard classes list
// the interfaces of the system's mouse and keyboard drivers, as the discovery's
// second and third passes expect.
#pragma once

#include "platform/hid/hid_backend.h"

namespace platform {

class WindowsHidBackend final : public HidBackend {
 public:
  std::vector<std::string> interfacePaths(HidInterfaceClass interfaceClass) override;
  // ReadWrite asks for reading and writing; None opens the interface with no
  // access, which still answers attributes, capabilities and strings, and
  // which Windows grants even for the keyboards and mice it keeps to itself.
  HidOpenResult open(const std::string& path, HidAccess access) override;
};

}  // namespace platform
