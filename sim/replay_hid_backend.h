// --replay: serves a recorded session back as the keyboard. The interfaces are
// offered as recorded; every feature report must come in the recorded order
// with the recorded bytes (masked bytes aside), and gets the recorded answer.
// The first request that differs ends the replay: it and every later transfer
// fail, and mismatch() says where.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/hid/hid_backend.h"
#include "sim/transcript.h"

namespace sim {

class ReplayHidBackend final : public platform::HidBackend {
 public:
  // The session needs its interfaces (a record made with --record).
  explicit ReplayHidBackend(Session session);

  std::vector<std::string> interfacePaths(platform::HidInterfaceClass interfaceClass) override;
  platform::HidOpenResult open(const std::string& path, platform::HidAccess access) override;

  // Where the run left the recorded order, in words; nullopt while it has not.
  std::optional<std::string> mismatch() const;
  // Recorded transfers not yet served.
  std::size_t remaining() const;

  // Serves the next transfer to `path`; false (and the mismatch noted) when
  // it is not the recorded one. Used by the devices the backend opens.
  bool serve(const std::string& path, TransferDirection direction, std::span<uint8_t> report);

 private:
  const Session session_;
  mutable std::mutex mutex_;
  std::size_t next_ = 0;
  std::optional<std::string> mismatch_;
};

}  // namespace sim
