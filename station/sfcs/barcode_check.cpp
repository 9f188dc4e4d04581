/*
 * Scans a barcode byte by byte and words the refusal for the first character the service cannot
 * take; an empty barcode is not refused here.
 */
#include "station/sfcs/barcode_check.h"

#include <cstdio>

namespace station {
namespace {

// What the operator is told about a refused character.
std::optional<std::string> describeRefused(unsigned char byte, unsigned char next) {
  switch (byte) {
    case ',':
      return "\",\" (a comma)";
    case ';':
      return "\";\" (a semicolon)";
    case '"':
      return "'\"' (a double quote)";
    case '\'':
      return "\"'\" (a single quote)";
    case '\\':
      return "\"\\\" (a backslash)";
    default:
      break;
  }
  // C0 controls, DEL, and the C1 controls U+0080..U+009F as UTF-8.
  const bool c1 = byte == 0xC2 && next >= 0x80 && next <= 0x9F;
  // For the bytes C2 85 the second byte equals the code point, so the notice says U+0085.
  if (byte < 0x20 || byte == 0x7F || c1) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", c1 ? next : byte);
    return std::string("a control character (") + code + ")";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> barcodeRefusal(std::string_view barcode) {
  for (std::size_t i = 0; i < barcode.size(); ++i) {
    // Unsigned, because a negative char from a UTF-8 letter would compare below 0x20 and be
    // refused as a control character.
    const auto byte = static_cast<unsigned char>(barcode[i]);
    // The last byte gets 0 as its neighbour, which never completes a C1 pair.
    const auto next = static_cast<unsigned char>(i + 1 < barcode.size() ? barcode[i + 1] : 0);
    if (const auto what = describeRefused(byte, next)) {
      // Positions count bytes from 1: "AB,1" is refused at byte 3.
      return "it holds " + *what + " at byte " + std::to_string(i + 1) +
             ". The shop-floor service cannot take , ; \" ' \\ or control characters in a "
             "barcode. Check the label or the scanner's settings and scan again.";
    }
  }
  return std::nullopt;
}

}  // namespace station
