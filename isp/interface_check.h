// Whether one HID interface qualifies as the keyboard's ISP interface, and if
// not, why. Discovery takes the qualifying ones; the command line shows the
// reasons.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hid/hid_backend.h"

namespace isp {

enum class InterfaceVerdict {
  Qualifies,
  NotOpened,          // not even its attributes could be read
  NoAttributes,
  OtherDevice,        // another vendor or product ID
  NoDescription,      // the platform offers no report description
  WrongReportLength,  // feature reports of another length
  ReportIdNotZero,    // feature reports carry a report ID
};

struct InterfaceExamination {
  InterfaceVerdict verdict = InterfaceVerdict::NotOpened;
  platform::HidAttributes attributes;
  platform::HidCapabilities capabilities;
  uint8_t featureReportId = 0;
  std::string openMessage;  // why it could not be opened
};

// Opens `path` for reading and writing, or else without access, and checks
// it against the wanted IDs and the requested feature report length (report
// ID byte included).
InterfaceExamination examineInterface(const std::string& path, uint16_t vendorId,
                                      uint16_t productId, int32_t requestedReportLength);

// Opens for reading and writing, falling back to no access.
platform::HidOpenResult openInterface(const std::string& path);

}  // namespace isp
