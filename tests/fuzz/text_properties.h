// Small text tests the checks share, written apart from the code under test.
#pragma once

#include <cstddef>
#include <string_view>

namespace fuzz {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF, no character cut short.
inline bool validUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// The characters the shop-floor service cannot take in a barcode (and so in
// a model number or line code): , ; " ' \ and the C0, DEL and C1 controls.
// The 1-based byte position of the first, or 0 when there is none.
inline std::size_t firstRefusedBarcodeByte(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : 0);
    if (byte == ',' || byte == ';' || byte == '"' || byte == '\'' || byte == '\\' || byte < 0x20 ||
        byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) {
      return i + 1;
    }
  }
  return 0;
}

// Whether a person reads anything in `text`: a byte that is no blank and no
// ASCII control (any byte of a UTF-8 character counts).
inline bool showsSomething(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte != 0x7F) return true;
  }
  return false;
}

// UTF-8 characters, counted by their lead bytes.
inline std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace fuzz
