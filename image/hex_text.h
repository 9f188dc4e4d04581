// Numbers in diagnosis texts, written as they stand in an Intel HEX file.
#pragma once

#include <cstdio>
#include <string>

namespace image {

// `value` as "0x" and at least `digits` upper-case hexadecimal digits.
inline std::string hexText(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace image
