// --record on a real keyboard: a HID backend that passes everything to the
// system's backend and notes every feature report in a transcript of the
// simulator's format, so a session on hardware can be replayed in tests.
#pragma once

#include <memory>

#include "platform/hid/hid_backend.h"
#include "sim/transcript.h"

namespace cli {

class RecordingHidBackend final : public platform::HidBackend {
 public:
  explicit RecordingHidBackend(platform::HidBackend& inner);

  std::vector<std::string> interfacePaths(platform::HidInterfaceClass interfaceClass) override;
  platform::HidOpenResult open(const std::string& path, platform::HidAccess access) override;

  sim::Session session() const;

 private:
  platform::HidBackend& inner_;
  std::shared_ptr<sim::Transcript> transcript_;
};

}  // namespace cli
