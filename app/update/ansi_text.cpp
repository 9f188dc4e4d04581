/*
 * Hands a text on unchanged while it fits the engine's buffer with its terminator, and otherwise
 * warns and cuts it: 259 bytes need 260 and pass, 260 need 261 and lose one.
 */
#include "app/update/ansi_text.h"

#include <cstdio>
#include <vector>

namespace app {

std::string ConvertUnicodeToAnsi(std::string_view text,
                                 const std::function<void(const std::string&)>& warning, TextKind kind) {
  // Text on this platform is already 8-bit (UTF-8); only the length rule holds.
  const std::size_t needed = text.size() + 1;
  if (needed <= kAnsiBufferSize) return std::string(text);
  if (warning) {
    const std::string content = kind == TextKind::Secret ? std::string("***") : std::string(text);
    const char* format = "ConvertUnicodeToAnsi buffer length is not big enough\n\nUnicode string(%d) : %s";
    // The 128 extra bytes hold the fixed wording, the number and the terminator, so the warning
    // quotes the content in full.
    std::vector<char> message(content.size() + 128);
    std::snprintf(message.data(), message.size(), format, static_cast<int>(needed), content.c_str());
    warning(message.data());
  }
  return std::string(text.substr(0, kAnsiBufferSize - 1));
}

}  // namespace app
