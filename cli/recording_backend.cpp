/*
 * Wraps a HID backend so that feature reports sent or fetched through its devices are also noted
 * in a transcript. open() puts a RecordingDevice around each device the inner backend opens, and
 * all of them share the backend's one transcript, which session() reads out. The inner backend is
 * held by reference and has to outlive this one.
 */
#include "cli/recording_backend.h"

namespace cli {
namespace {

// Owns the real device and shares the transcript, so recording still works if the device outlives
// the backend that opened it.
class RecordingDevice final : public platform::HidDevice {
 public:
  RecordingDevice(std::unique_ptr<platform::HidDevice> inner, std::string path,
                  std::shared_ptr<sim::Transcript> transcript)
      : inner_(std::move(inner)), path_(std::move(path)), transcript_(std::move(transcript)) {}

  std::optional<platform::HidAttributes> attributes() override { return inner_->attributes(); }
  std::optional<platform::HidReportDescription> reportDescription() override {
    return inner_->reportDescription();
  }
  std::optional<std::u16string> productString() override { return inner_->productString(); }
  bool setFeature(std::span<const uint8_t> report) override {
    const bool accepted = inner_->setFeature(report);
    // Recorded after the transfer, with its result, so refused reports are in the transcript too.
    transcript_->record(path_, sim::TransferDirection::Set, report, accepted);
    return accepted;
  }
  bool getFeature(std::span<uint8_t> report) override {
    const bool fetched = inner_->getFeature(report);
    // The buffer is filled by the call above; recording before it would note the caller's old
    // bytes instead of the answer.
    transcript_->record(path_, sim::TransferDirection::Get, report, fetched);
    return fetched;
  }
  // Plain reports pass through in both directions without an entry in the transcript.
  std::optional<std::size_t> writeReport(std::span<const uint8_t> report, int timeoutMs) override {
    return inner_->writeReport(report, timeoutMs);
  }
  std::optional<std::size_t> readReport(std::span<uint8_t> report, int timeoutMs) override {
    return inner_->readReport(report, timeoutMs);
  }
  std::string lastError() const override { return inner_->lastError(); }

 private:
  std::unique_ptr<platform::HidDevice> inner_;
  std::string path_;
  std::shared_ptr<sim::Transcript> transcript_;
};

}  // namespace

RecordingHidBackend::RecordingHidBackend(platform::HidBackend& inner)
    : inner_(inner), transcript_(std::make_shared<sim::Transcript>()) {}

std::vector<std::string> RecordingHidBackend::interfacePaths(
    platform::HidInterfaceClass interfaceClass) {
  return inner_.interfacePaths(interfaceClass);
}

platform::HidOpenResult RecordingHidBackend::open(const std::string& path,
                                                  platform::HidAccess access) {
  platform::HidOpenResult opened = inner_.open(path, access);
  // A failed open is returned as it came, with the inner backend's other result fields intact; so
  // are those of a successful one.
  if (opened.device != nullptr) {
    opened.device = std::make_unique<RecordingDevice>(std::move(opened.device), path, transcript_);
  }
  return opened;
}

sim::Session RecordingHidBackend::session() const { return {transcript_->transfers(), {}}; }

}  // namespace cli
