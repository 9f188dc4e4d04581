/*
 * Encodes form fields as name=value pairs joined by '&', in the order given, with every byte
 * outside the unreserved set written as a percent code.
 */
#include "platform/http/http_transport.h"

namespace platform {
namespace {

bool unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

void appendEncoded(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char character : text) {
    // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15 after the shift. A space,
    // 0x20, becomes "%20".
    const auto byte = static_cast<unsigned char>(character);
    if (unreserved(byte)) {
      out += character;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

}  // namespace

std::string encodeForm(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    appendEncoded(body, name);
    body += '=';
    appendEncoded(body, value);
  }
  return body;
}

}  // namespace platform
