/*
 * Plays one open interface of a simulated keyboard. A feature transfer first passes canTransfer,
 * which checks access, plug state, length and report ID; on the ISP interface the payload then
 * goes to the keyboard, while an extra interface accepts a Set without effect and answers a Get
 * with zeros. Both kinds end in the shared transcript, refused ones included. A failed transfer
 * leaves its reason in lastError_, which a later success does not clear.
 */
#include "sim/simulated_hid_device.h"

#include <algorithm>

#include "sim/chip_model.h"

namespace sim {

SimulatedHidDevice::SimulatedHidDevice(std::shared_ptr<SimulatedKeyboard> keyboard,
                                       std::optional<ExtraInterface> extra, std::string path,
                                       platform::HidAccess access,
                                       std::shared_ptr<Transcript> transcript)
    : keyboard_(std::move(keyboard)),
      extra_(extra),
      path_(std::move(path)),
      access_(access),
      transcript_(std::move(transcript)) {}

// The length includes the report ID byte in front. Zero marks an interface without feature
// reports, and canTransfer and reportDescription both rely on that.
uint16_t SimulatedHidDevice::featureLength() const {
  return extra_ ? extra_->featureReportByteLength
                : static_cast<uint16_t>(keyboard_->featureReportByteLength());
}

uint8_t SimulatedHidDevice::featureReportId() const {
  return extra_ ? extra_->featureReportId : 0;
}

std::optional<platform::HidAttributes> SimulatedHidDevice::attributes() {
  return platform::HidAttributes{keyboard_->config().vendorId, keyboard_->config().productId,
                                 0x0100};
}

std::optional<platform::HidReportDescription> SimulatedHidDevice::reportDescription() {
  platform::HidReportDescription description;
  platform::HidCapabilities& caps = description.capabilities;
  caps.numberLinkCollectionNodes = 1;
  caps.featureReportByteLength = featureLength();
  if (caps.featureReportByteLength > 0) {
    // A vendor-defined collection with one feature value item.
    caps.usagePage = 0xFF00;
    caps.usage = 0x0001;
    caps.numberFeatureValueCaps = 1;
    caps.numberFeatureDataIndices = 1;
    description.featureValueReportIds = std::vector<uint8_t>{featureReportId()};
  } else {
    // The keyboard's own boot interface: input reports only.
    caps.usagePage = 0x0001;
    caps.usage = 0x0006;
    caps.inputReportByteLength = 9;
    caps.numberInputButtonCaps = 1;
    description.featureValueReportIds = std::vector<uint8_t>{};
  }
  return description;
}

std::optional<std::u16string> SimulatedHidDevice::productString() {
  const std::string_view name = seriesModel(keyboard_->config().series).name;
  std::u16string text = u"Simulated ";
  // Widens the name character by character, which is right for ASCII names only.
  text.append(name.begin(), name.end());
  text += u" keyboard";
  return text;
}

// The first check that fails decides the message. Zero length is tested on its own because an
// interface without feature reports must refuse whatever length it is given.
bool SimulatedHidDevice::canTransfer(const char* operation, std::size_t reportLength,
                                     uint8_t reportId) {
  const std::string prefix = path_ + ": " + operation + ": ";
  if (access_ == platform::HidAccess::None) {
    // Opening without access still allows the attributes, description and product string to be
    // read; only feature transfers stop here.
    lastError_ = prefix + "opened without read/write access";
  } else if (!keyboard_->plugged()) {
    lastError_ = prefix + "the keyboard is unplugged";
  } else if (featureLength() == 0 || reportLength != featureLength()) {
    lastError_ = prefix + "the interface's feature reports are " + std::to_string(featureLength()) +
                 " bytes long, not " + std::to_string(reportLength);
  } else if (reportId != featureReportId()) {
    lastError_ = prefix + "report ID " + std::to_string(reportId) + " is not the interface's " +
                 std::to_string(featureReportId());
  } else {
    return true;
  }
  return false;
}

bool SimulatedHidDevice::setFeature(std::span<const uint8_t> report) {
  // The empty test has to come first, since report[0] is read for the ID.
  bool accepted = !report.empty() && canTransfer("set feature", report.size(), report[0]);
  if (accepted && !extra_) {
    // The ID byte is cut off, so the keyboard sees the payload alone. It checks the plug state
    // again under its own lock, as the keyboard may have been unplugged since canTransfer.
    accepted = keyboard_->receiveFeature(report.subspan(1));
    if (!accepted) lastError_ = path_ + ": set feature: the device did not accept the report";
  }
  transcript_->record(path_, TransferDirection::Set, report, accepted);
  return accepted;
}

bool SimulatedHidDevice::getFeature(std::span<uint8_t> report) {
  // The caller puts the wanted report ID into byte 0 beforehand. The answer is written behind it
  // and leaves that byte alone.
  bool accepted = !report.empty() && canTransfer("get feature", report.size(), report[0]);
  if (accepted && !extra_) {
    accepted = keyboard_->answerFeature(report.subspan(1));
    if (!accepted) lastError_ = path_ + ": get feature: the device gave no report";
  } else if (accepted) {
    std::fill(report.begin() + 1, report.end(), uint8_t{0});  // nothing to tell
  }
  // A refused Get is recorded without bytes, because the buffer then holds no answer from the
  // device.
  transcript_->record(path_, TransferDirection::Get,
                      accepted ? std::span<const uint8_t>(report) : std::span<const uint8_t>(),
                      accepted);
  return accepted;
}

// Fails whatever the access or plug state, and is not entered in the transcript; readReport does
// the same.
std::optional<std::size_t> SimulatedHidDevice::writeReport(std::span<const uint8_t>, int) {
  lastError_ = path_ + ": write: output reports are not simulated";
  return std::nullopt;
}

std::optional<std::size_t> SimulatedHidDevice::readReport(std::span<uint8_t>, int) {
  lastError_ = path_ + ": read: input reports are not simulated";
  return std::nullopt;
}

}  // namespace sim
