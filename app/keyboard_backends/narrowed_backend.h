// --device PATH, or a gang slot's USB port: the installed HID backend with
// only the interfaces that match in its enumeration, so every step (wait,
// access check, the engine's discovery) sees exactly the keyboard asked for.
#pragma once

#include <functional>
#include <string>

#include "platform/hid/hid_backend.h"

namespace app {

class NarrowedBackend final : public platform::HidBackend {
 public:
  using Keep = std::function<bool(platform::HidBackend& inner, const std::string& path)>;
  NarrowedBackend(platform::HidBackend& inner, Keep keep) : inner_(inner), keep_(std::move(keep)) {}

  // Only the interface at `path`, or only those on USB port `port`.
  static Keep path(std::string path);
  static Keep port(std::string port);

  std::vector<std::string> interfacePaths(platform::HidInterfaceClass interfaceClass) override;
  platform::HidOpenResult open(const std::string& path, platform::HidAccess access) override {
    return inner_.open(path, access);
  }
  std::string usbPort(const std::string& path) override { return inner_.usbPort(path); }

 private:
  platform::HidBackend& inner_;
  Keep keep_;
};

}  // namespace app
