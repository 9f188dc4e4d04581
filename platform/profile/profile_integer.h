#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// A settings value read as a number: decimal digits with an optional sign, or
// "0x" and hexadecimal digits. Reading stops at the first character that does
// not belong to the number, so text that does not start with one reads as 0.
// Numbers beyond 32 bits wrap, as the 32-bit value of the text.
int32_t parseProfileInteger(std::string_view text);

}  // namespace platform
