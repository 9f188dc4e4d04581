// The fuzz targets of the tool's parsers. Each check feeds one input to a
// parser and tests what must hold for any input; it returns the property that
// was broken, or an empty text. libFuzzer runs them (fuzz_<name>, built with
// SNX_FUZZ) and the normal tests replay their seeds and regression inputs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

using Input = std::span<const uint8_t>;
using Check = std::string (*)(Input input);

// Intel HEX text into the 64 KB image area.
std::string checkIntelHex(Input input);
// Byte 0 picks a chip name; the rest is an SN8 file handed to SnxISP_LoadBuffer.
std::string checkSn8Buffer(Input input);
// A HID report descriptor as a hidraw node offers it.
std::string checkReportDescriptor(Input input);
// Byte 0 picks the sender port; the rest is a uevent datagram.
std::string checkUevent(Input input);
// Section, key and value (each ended by a zero byte), then a settings file.
std::string checkProfile(Input input);

struct FuzzTarget {
  std::string_view name;  // of the executable fuzz_<name> and of its corpus folders
  Check check;
};

inline constexpr std::array<FuzzTarget, 5> kFuzzTargets = {{
    {"intel_hex", checkIntelHex},
    {"sn8_buffer", checkSn8Buffer},
    {"report_descriptor", checkReportDescriptor},
    {"uevent", checkUevent},
    {"profile", checkProfile},
}};

}  // namespace fuzz
