// A HID backend of scripted interfaces: each answers reads with the replies
// it is given and records what is written to it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace devio_test {

struct FakeInterface {
  std::string path;
  bool opens = true;
  std::u16string productString = u"Keyboard";
  std::optional<std::size_t> writeAnswer;  // bytes reported written; nullopt = all
  // One per read; nullopt or none left: the read times out.
  std::deque<std::optional<std::vector<uint8_t>>> replies;

  std::vector<std::vector<uint8_t>> written;
  std::vector<int> timeoutsMs;
  int openCount = 0;
};

class FakeHidBackend final : public platform::HidBackend {
 public:
  FakeHidBackend() { platform::installHidBackend(this); }
  ~FakeHidBackend() override { platform::installHidBackend(nullptr); }

  FakeInterface& add(const std::string& path) {
    interfaces.push_back(std::make_unique<FakeInterface>());
    interfaces.back()->path = path;
    return *interfaces.back();
  }

  std::vector<std::string> interfacePaths(platform::HidInterfaceClass interfaceClass) override;
  platform::HidOpenResult open(const std::string& path, platform::HidAccess access) override;

  std::vector<std::unique_ptr<FakeInterface>> interfaces;
};

// A Windows-form path as the hidraw backend gives it.
std::string interfacePath(const std::string& identifiers);

}  // namespace devio_test
