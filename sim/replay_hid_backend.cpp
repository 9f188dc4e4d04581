/*
 * Plays a recorded session back in place of real devices. Interfaces and their descriptions come
 * from the records, and every feature report goes through serve, which compares it with the next
 * recorded transfer. There is one position for the whole session, so the run must repeat the
 * transfers in the recorded order across all interfaces. Devices report only success or failure;
 * mismatch() and remaining() tell whether the run followed the recording and how much of it is
 * left.
 */
#include "sim/replay_hid_backend.h"

#include <algorithm>
#include <cstdio>

#include "sim/secret_mask.h"

namespace sim {
namespace {

std::string hexText(std::span<const uint8_t> bytes) {
  std::string text;
  // Room for two digits and the terminating null that snprintf writes.
  char digits[4];
  for (const uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

const char* directionText(TransferDirection direction) {
  return direction == TransferDirection::Set ? "a request" : "an answer fetch";
}

// Has its own copy of the interface record but only a reference to the backend, which must
// therefore outlive it.
class ReplayDevice final : public platform::HidDevice {
 public:
  ReplayDevice(ReplayHidBackend& backend, InterfaceRecord record)
      : backend_(backend), record_(std::move(record)) {}

  std::optional<platform::HidAttributes> attributes() override {
    return platform::HidAttributes{record_.vendorId, record_.productId, record_.versionNumber};
  }
  std::optional<platform::HidReportDescription> reportDescription() override {
    // A length of 0 is taken to mean that no description was recorded, so the query fails.
    if (record_.featureReportLength == 0) return std::nullopt;
    platform::HidReportDescription description;
    description.capabilities.featureReportByteLength = record_.featureReportLength;
    description.capabilities.numberFeatureValueCaps =
        static_cast<uint16_t>(record_.featureReportIds.size());
    description.featureValueReportIds = record_.featureReportIds;
    return description;
  }
  std::optional<std::u16string> productString() override { return std::nullopt; }
  bool setFeature(std::span<const uint8_t> report) override {
    // serve takes a writable span for both directions, so the constant report is copied first. It
    // writes to the span only for a fetch.
    std::vector<uint8_t> copy(report.begin(), report.end());
    return backend_.serve(record_.path, TransferDirection::Set, copy);
  }
  bool getFeature(std::span<uint8_t> report) override {
    return backend_.serve(record_.path, TransferDirection::Get, report);
  }
  // The session holds feature reports only, so there is nothing to answer these calls with.
  std::optional<std::size_t> writeReport(std::span<const uint8_t>, int) override {
    return std::nullopt;
  }
  std::optional<std::size_t> readReport(std::span<uint8_t>, int) override { return std::nullopt; }
  std::string lastError() const override { return record_.path + ": replayed interface"; }

 private:
  ReplayHidBackend& backend_;
  InterfaceRecord record_;
};

}  // namespace

ReplayHidBackend::ReplayHidBackend(Session session) : session_(std::move(session)) {}

std::vector<std::string> ReplayHidBackend::interfacePaths(
    platform::HidInterfaceClass interfaceClass) {
  std::vector<std::string> paths;
  // Recorded interfaces are listed under this one class, and other classes come back empty.
  if (interfaceClass != platform::HidInterfaceClass::Hid) return paths;
  for (const InterfaceRecord& record : session_.interfaces) paths.push_back(record.path);
  return paths;
}

platform::HidOpenResult ReplayHidBackend::open(const std::string& path, platform::HidAccess) {
  platform::HidOpenResult result;
  const auto found =
      std::find_if(session_.interfaces.begin(), session_.interfaces.end(),
                   [&path](const InterfaceRecord& record) { return record.path == path; });
  if (found == session_.interfaces.end()) {
    result.failure = platform::HidOpenFailure::NotFound;
    result.message = path + ": not an interface of the replayed session";
    return result;
  }
  // Opening a path twice gives two devices that share the backend's position.
  result.device = std::make_unique<ReplayDevice>(*this, *found);
  return result;
}

bool ReplayHidBackend::serve(const std::string& path, TransferDirection direction,
                             std::span<uint8_t> report) {
  std::lock_guard lock(mutex_);
  // After the first difference every later transfer fails, and the message about that first one is
  // kept.
  if (mismatch_) return false;
  // The position counts from 0 and the message from 1: position 0 of 12 reads "transfer 1 of 12".
  const std::string where =
      "transfer " + std::to_string(next_ + 1) + " of " + std::to_string(session_.transfers.size());
  // Tested before the record is read, as there is none at this index once the session is used up.
  if (next_ == session_.transfers.size()) {
    mismatch_ = "transfer " + std::to_string(next_ + 1) + ": the run made " +
                directionText(direction) + " to " + path + " after the recorded session's " +
                std::to_string(next_) + " transfers";
    return false;
  }
  const TransferRecord& recorded = session_.transfers[next_];
  const bool sameKind = recorded.path == path && recorded.direction == direction;
  // A fetch is matched by its length; a failed one recorded no bytes.
  const bool sameBytes = direction == TransferDirection::Get
                             ? !recorded.accepted || recorded.bytes.size() == report.size()
                             : matchesRecorded(recorded, report);
  if (!sameKind || !sameBytes) {
    // The position stays where it is, so remaining() still counts the transfer that did not match.
    mismatch_ = where + ": recorded " + directionText(recorded.direction) + " to " + recorded.path +
                " (" + hexText(recorded.bytes) + "), the run made " + directionText(direction) +
                " to " + path +
                (direction == TransferDirection::Set ? " (" + hexText(report) + ")" : "");
    return false;
  }
  ++next_;
  // The length check above guarantees that the recorded bytes fit the caller's buffer. After a
  // fetch that failed in the recording, the buffer is left alone.
  if (direction == TransferDirection::Get && recorded.accepted) {
    std::copy(recorded.bytes.begin(), recorded.bytes.end(), report.begin());
  }
  // A recorded failure is replayed as one: the transfer matches and the position moves on, but the
  // caller sees false.
  return recorded.accepted;
}

std::optional<std::string> ReplayHidBackend::mismatch() const {
  std::lock_guard lock(mutex_);
  return mismatch_;
}

std::size_t ReplayHidBackend::remaining() const {
  std::lock_guard lock(mutex_);
  // Reaches 0 once every recorded transfer has been matched; more than 0 without a mismatch means
  // the run stopped early.
  return session_.transfers.size() - next_;
}

}  // namespace sim
