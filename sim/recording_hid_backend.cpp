/*
 * Wraps the devices another backend opens, passing calls and results through unchanged while
 * noting what went over them. The backend and its devices share one Notes object, which lives as
 * long as any of them holds it. Attributes and descriptions fill in one record per interface path,
 * and feature reports go to the transcript in the same notes. session() gathers both into a copy
 * that can be replayed.
 */
#include "sim/recording_hid_backend.h"

#include <algorithm>

namespace sim {
namespace {

class RecordingDevice final : public platform::HidDevice {
 public:
  RecordingDevice(std::unique_ptr<platform::HidDevice> inner, std::string path,
                  std::shared_ptr<RecordingHidBackend::Notes> notes)
      : inner_(std::move(inner)), path_(std::move(path)), notes_(std::move(notes)) {}

  std::optional<platform::HidAttributes> attributes() override {
    const auto attributes = inner_->attributes();
    if (attributes) {
      // Taken only after the device has answered, so a slow device does not hold up others that
      // want the notes.
      std::lock_guard lock(notes_->mutex);
      InterfaceRecord& record = notes_->interfaceFor(path_);
      record.vendorId = attributes->vendorId;
      record.productId = attributes->productId;
      record.versionNumber = attributes->versionNumber;
    }
    return attributes;
  }
  std::optional<platform::HidReportDescription> reportDescription() override {
    const auto description = inner_->reportDescription();
    // A failed query adds no record, so an interface that answered neither query is missing from
    // the session.
    if (description) {
      std::lock_guard lock(notes_->mutex);
      InterfaceRecord& record = notes_->interfaceFor(path_);
      record.featureReportLength = description->capabilities.featureReportByteLength;
      // A missing list of report IDs is recorded as an empty one.
      record.featureReportIds = description->featureValueReportIds.value_or(std::vector<uint8_t>{});
    }
    return description;
  }
  std::optional<std::u16string> productString() override { return inner_->productString(); }
  bool setFeature(std::span<const uint8_t> report) override {
    const bool accepted = inner_->setFeature(report);
    // Recorded after the call because the outcome is part of the record; a refused report is noted
    // too.
    notes_->transcript.record(path_, TransferDirection::Set, report, accepted);
    return accepted;
  }
  bool getFeature(std::span<uint8_t> report) override {
    const bool fetched = inner_->getFeature(report);
    // Must follow the call: only then does the buffer hold the answer.
    notes_->transcript.record(path_, TransferDirection::Get, report, fetched);
    return fetched;
  }
  std::optional<std::size_t> writeReport(std::span<const uint8_t> report, int timeoutMs) override {
    // These reports pass through without being recorded, as do those of readReport.
    return inner_->writeReport(report, timeoutMs);
  }
  std::optional<std::size_t> readReport(std::span<uint8_t> report, int timeoutMs) override {
    return inner_->readReport(report, timeoutMs);
  }
  std::string lastError() const override { return inner_->lastError(); }

 private:
  std::unique_ptr<platform::HidDevice> inner_;
  std::string path_;
  std::shared_ptr<RecordingHidBackend::Notes> notes_;
};

}  // namespace

// Finds the record for a path or appends a new one, so repeated queries update the same record.
// The caller must hold the mutex and drop the reference before releasing it, since a later append
// may move the records.
InterfaceRecord& RecordingHidBackend::Notes::interfaceFor(const std::string& path) {
  const auto found =
      std::find_if(interfaces.begin(), interfaces.end(),
                   [&path](const InterfaceRecord& record) { return record.path == path; });
  if (found != interfaces.end()) return *found;
  InterfaceRecord& added = interfaces.emplace_back();
  added.path = path;
  return added;
}

RecordingHidBackend::RecordingHidBackend(platform::HidBackend& inner)
    : inner_(inner), notes_(std::make_shared<Notes>()) {}

std::vector<std::string> RecordingHidBackend::interfacePaths(
    platform::HidInterfaceClass interfaceClass) {
  return inner_.interfacePaths(interfaceClass);
}

platform::HidOpenResult RecordingHidBackend::open(const std::string& path,
                                                  platform::HidAccess access) {
  platform::HidOpenResult opened = inner_.open(path, access);
  // A failed open is handed back as it came, with nothing to wrap.
  if (opened.device != nullptr) {
    opened.device = std::make_unique<RecordingDevice>(std::move(opened.device), path, notes_);
  }
  return opened;
}

Session RecordingHidBackend::session() const {
  Session session;
  // The transfers and the interfaces are copied one after the other, so a device in use between
  // the two can add to the second copy only.
  session.transfers = notes_->transcript.transfers();
  std::lock_guard lock(notes_->mutex);
  session.interfaces = notes_->interfaces;
  return session;
}

}  // namespace sim
