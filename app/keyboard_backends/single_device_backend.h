// --device PATH: the installed HID backend with only that one interface in
// its enumeration, so every step (wait, access check, the engine's discovery)
// sees exactly the keyboard asked for.
#pragma once

#include <string>

#include "platform/hid/hid_backend.h"

namespace app {

class SingleDeviceBackend final : public platform::HidBackend {
 public:
  SingleDeviceBackend(platform::HidBackend& inner, std::string path)
      : inner_(inner), path_(std::move(path)) {}

  std::vector<std::string> interfacePaths(platform::HidInterfaceClass interfaceClass) override;
  platform::HidOpenResult open(const std::string& path, platform::HidAccess access) override {
    return inner_.open(path, access);
  }

 private:
  platform::HidBackend& inner_;
  std::string path_;
};

}  // namespace app
