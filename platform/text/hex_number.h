// Hexadecimal numbers as the system writes them in identifiers ("0c45",
// "c45/7300/100"): sysfs attributes, uevents and device names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A hexadecimal number of 1 to maxDigits digits and nothing else.
std::optional<uint32_t> parseHex(std::string_view text, std::size_t maxDigits);

}  // namespace platform
