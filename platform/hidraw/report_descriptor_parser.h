// Our own HID report descriptor parser. It computes the capability record the
// way the Windows HID class reports it, for the whole descriptor of one hidraw
// node:
//   - input, output and feature report byte lengths: the longest report of
//     each kind in bytes, plus the report ID byte, which counts even when the
//     descriptor declares no report IDs (an 8-byte feature report gives 9);
//   - usage page and usage of the first top-level collection;
//   - button and value capabilities: a data field is a button when it is an
//     array or one bit wide, a value otherwise; constant fields are padding;
//   - the report ID of each feature value, 0 when no report IDs are declared.
// A malformed descriptor is refused with a reason, never read past its end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/hid/hid_backend.h"

namespace platform {

// Limits of the Linux HID core: a descriptor it refuses has no hidraw node.
inline constexpr std::size_t kMaxReportDescriptorSize = 4096;
inline constexpr std::size_t kMaxReportByteLength = 16384;  // report ID byte included

struct ParsedReportDescriptor {
  HidReportDescription description;
  bool usesReportIds = false;  // input reports then start with their report ID
};

struct ReportDescriptorParse {
  std::optional<ParsedReportDescriptor> parsed;  // nullopt when refused
  std::string error;                             // why it was refused
};

ReportDescriptorParse parseReportDescriptor(std::span<const uint8_t> descriptor);

}  // namespace platform
