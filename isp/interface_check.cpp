/*
 * Opens a HID interface and tests it in a fixed order: IDs, report description, feature report
 * length, report ID. The first test that fails settles the verdict, and what was read up to then
 * stays in the result for the caller. The device opened for an examination is released when it
 * ends, while openInterface hands its device to the caller.
 */
#include "isp/interface_check.h"

namespace isp {
namespace {

// Feature report ID of an interface: 0 when it declares no feature values,
// else that of the first declaration; an unreadable list counts as not 0.
std::optional<uint8_t> featureReportId(const platform::HidReportDescription& description) {
  if (description.capabilities.numberFeatureValueCaps == 0) return 0;
  if (!description.featureValueReportIds || description.featureValueReportIds->empty()) {
    return std::nullopt;
  }
  return description.featureValueReportIds->front();
}

}  // namespace

// When both attempts fail, the result of the read-write attempt is returned, so its message is the
// one reported.
platform::HidOpenResult openInterface(const std::string& path) {
  platform::HidOpenResult result = platform::hidBackend().open(path, platform::HidAccess::ReadWrite);
  if (result.device == nullptr) {
    platform::HidOpenResult fallback = platform::hidBackend().open(path, platform::HidAccess::None);
    if (fallback.device != nullptr) return fallback;
  }
  return result;
}

InterfaceExamination examineInterface(const std::string& path, uint16_t vendorId,
                                      uint16_t productId, int32_t requestedReportLength) {
  InterfaceExamination examination;
  const platform::HidOpenResult opened = openInterface(path);
  if (opened.device == nullptr) {
    // The verdict keeps its initial value, NotOpened.
    examination.openMessage = opened.message;
    return examination;
  }
  const auto attributes = opened.device->attributes();
  if (!attributes) {
    examination.verdict = InterfaceVerdict::NoAttributes;
    return examination;
  }
  examination.attributes = *attributes;
  if (attributes->vendorId != vendorId || attributes->productId != productId) {
    examination.verdict = InterfaceVerdict::OtherDevice;
    return examination;
  }
  const auto description = opened.device->reportDescription();
  if (!description) {
    examination.verdict = InterfaceVerdict::NoDescription;
    return examination;
  }
  examination.capabilities = description->capabilities;
  const std::optional<uint8_t> reportId = featureReportId(*description);
  // 0xFF stands in for an unreadable list. The verdict below tests the optional itself, and an
  // empty optional compares unequal to 0, so such an interface does not qualify.
  examination.featureReportId = reportId.value_or(0xFF);
  if (description->capabilities.featureReportByteLength != requestedReportLength) {
    examination.verdict = InterfaceVerdict::WrongReportLength;
  } else if (reportId != 0) {
    examination.verdict = InterfaceVerdict::ReportIdNotZero;
  } else {
    examination.verdict = InterfaceVerdict::Qualifies;
  }
  return examination;
}

}  // namespace isp
