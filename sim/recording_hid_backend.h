// --record: a HID backend that passes everything to another backend (the
// system's, or the simulated keyboards) and notes every feature report and
// every interface discovery looked at, so the session can be replayed.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/hid/hid_backend.h"
#include "sim/transcript.h"

namespace sim {

class RecordingHidBackend final : public platform::HidBackend {
 public:
  explicit RecordingHidBackend(platform::HidBackend& inner);

  std::vector<std::string> interfacePaths(platform::HidInterfaceClass interfaceClass) override;
  platform::HidOpenResult open(const std::string& path, platform::HidAccess access) override;
  std::string usbPort(const std::string& path) override { return inner_.usbPort(path); }

  // The transfers and the interfaces in the order discovery first saw them.
  Session session() const;

  // Shared with the devices it opens, which may outlive a call.
  struct Notes {
    Transcript transcript;
    mutable std::mutex mutex;
    std::vector<InterfaceRecord> interfaces;
    InterfaceRecord& interfaceFor(const std::string& path);
  };

 private:
  platform::HidBackend& inner_;
  std::shared_ptr<Notes> notes_;
};

}  // namespace sim
