/*
 * Judges a HID path through isp::examineInterface and turns the verdict into a finding with a
 * reason in words. Callers take paths from the enumeration and hand them one at a time to
 * judgeInterface, which runs examine and then reasonText. Nothing is kept between calls, so a
 * finding is only as current as the call that made it.
 */
#include "app/keyboard_access/interface_survey.h"

#include "isp/interface_check.h"
#include "platform/hid/hid_backend.h"

namespace app {
namespace {

std::string reasonText(const isp::InterfaceExamination& examination, int32_t reportLength) {
  switch (examination.verdict) {
    case isp::InterfaceVerdict::Qualifies:
      return "";
    case isp::InterfaceVerdict::NotOpened:
      return "cannot be examined: " + examination.openMessage;
    case isp::InterfaceVerdict::NoAttributes:
      return "its attributes cannot be read";
    case isp::InterfaceVerdict::OtherDevice:
      return "another vendor or product ID";
    case isp::InterfaceVerdict::NoDescription:
      return "no report description";
    case isp::InterfaceVerdict::WrongReportLength:
      return "feature reports of " +
             std::to_string(examination.capabilities.featureReportByteLength) +
             " bytes, the ISP interface has " + std::to_string(reportLength);
    case isp::InterfaceVerdict::ReportIdNotZero:
      return "its feature reports carry report ID " + std::to_string(examination.featureReportId);
  }
  return "";
}

// With either identifier 0 the other is ignored too: 0x1234 with 0 is examined as 0 and 0. An
// OtherDevice verdict then supplies the interface's own identifiers, and a second examination with
// those judges the rest. Any other first verdict stands.
isp::InterfaceExamination examine(const std::string& path, uint16_t vendorId, uint16_t productId,
                                  int32_t reportLength) {
  if (vendorId != 0 && productId != 0) {
    return isp::examineInterface(path, vendorId, productId, reportLength);
  }
  const isp::InterfaceExamination first = isp::examineInterface(path, 0, 0, reportLength);
  if (first.verdict != isp::InterfaceVerdict::OtherDevice) return first;
  return isp::examineInterface(path, first.attributes.vendorId, first.attributes.productId,
                               reportLength);
}

}  // namespace

std::vector<std::string> hidInterfacePaths() {
  return platform::hidBackend().interfacePaths(platform::HidInterfaceClass::Hid);
}

InterfaceFinding judgeInterface(const std::string& path, uint16_t vendorId, uint16_t productId,
                                int32_t reportLength) {
  const isp::InterfaceExamination examination = examine(path, vendorId, productId, reportLength);
  // Filled by position: the three middle fields share one type, so a changed field order in
  // InterfaceFinding would swap them without a compile error.
  return {examination.verdict == isp::InterfaceVerdict::Qualifies, examination.attributes.vendorId,
          examination.attributes.productId, examination.capabilities.featureReportByteLength,
          reasonText(examination, reportLength)};
}

bool openableForReadWrite(const std::string& path) {
  return platform::hidBackend().open(path, platform::HidAccess::ReadWrite).device != nullptr;
}

}  // namespace app
