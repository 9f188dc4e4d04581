// Texts handed to the engine: single-byte, terminated, in a 260-byte buffer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace app {

constexpr std::size_t kAnsiBufferSize = 260;

// Whether the conversion warning may quote the text: a secret (the ISP
// password) shows as "***".
enum class TextKind { Plain, Secret };

// The text as the engine gets it: cut to its first 259 bytes when it needs
// more than the buffer, after `warning` was shown the conversion warning.
std::string ConvertUnicodeToAnsi(std::string_view text,
                                 const std::function<void(const std::string&)>& warning,
                                 TextKind kind = TextKind::Plain);

}  // namespace app
