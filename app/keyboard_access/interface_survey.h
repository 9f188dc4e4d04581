// Every HID interface, judged as the ISP interface of a keyboard: whether it
// qualifies and, when not, why, in words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct InterfaceFinding {
  bool qualifies = false;
  uint16_t vendorId = 0;  // as the interface reports them
  uint16_t productId = 0;
  uint16_t featureReportLength = 0;  // report ID byte included
  std::string notTakenReason;        // "" when it qualifies
};

// The paths of the HID interfaces now present, in enumeration order.
std::vector<std::string> hidInterfacePaths();

// Judges `path` against the identifiers and the ISP interface's feature
// report length. With an identifier of 0 an interface is judged by its own
// identifiers: whichever keyboard offers an ISP interface at all.
InterfaceFinding judgeInterface(const std::string& path, uint16_t vendorId, uint16_t productId,
                                int32_t reportLength);

// Whether this user may open `path` for reading and writing.
bool openableForReadWrite(const std::string& path);

}  // namespace app
