// A HID backend for tests: interfaces scripted per interface class, each
// backed by a scripted device. It keeps a record of enumerations and opens so
// that tests can see how often the engine looked and what it held open.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"
#include "tests/isp/scripted_device.h"

namespace fakehid {

struct FakeInterface {
  std::string path;
  platform::HidAttributes attributes;
  // numberFeatureValueCaps is taken from featureValueReportIds when they can
  // be listed, so a script cannot contradict itself.
  platform::HidCapabilities capabilities;
  // Report ID of each feature value declaration; nullopt: the platform fails
  // to list them (give capabilities.numberFeatureValueCaps > 0 then).
  std::optional<std::vector<uint8_t>> featureValueReportIds = std::vector<uint8_t>{};
  std::optional<std::u16string> productString;
  bool attributesReadable = true;
  bool hasReportDescription = true;
  bool opensReadWrite = true;
  bool opensWithoutAccess = true;
  std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
};

// An interface that passes every test of discovery for `vendorId`,
// `productId` and a requested feature report length of `featureReportLength`.
FakeInterface ispInterface(std::string path, uint16_t vendorId, uint16_t productId,
                           uint16_t featureReportLength);

class FakeHidBackend final : public platform::HidBackend {
 public:
  struct OpenRecord {
    std::string path;
    platform::HidAccess access;
    bool opened;
  };

  // Appends an interface to the class's set. The reference stays valid, so a
  // test may change the interface later (unplug it, say) while nothing runs.
  FakeInterface& addInterface(FakeInterface fake, platform::HidInterfaceClass interfaceClass =
                                                      platform::HidInterfaceClass::Hid);

  std::vector<std::string> interfacePaths(platform::HidInterfaceClass interfaceClass) override;
  platform::HidOpenResult open(const std::string& path, platform::HidAccess access) override;

  int enumerationCount(platform::HidInterfaceClass interfaceClass) const;
  std::vector<OpenRecord> opens() const;
  int openHandles() const;

 private:
  class Handle;

  FakeInterface* find(const std::string& path);

  mutable std::mutex mutex_;
  std::map<platform::HidInterfaceClass, std::deque<FakeInterface>> interfaces_;
  std::map<platform::HidInterfaceClass, int> enumerations_;
  std::vector<OpenRecord> opens_;
  std::shared_ptr<std::atomic<int>> liveHandles_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace fakehid
