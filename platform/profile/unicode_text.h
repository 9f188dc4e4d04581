// Conversions between the UTF-8 text the tool works in and the UTF-16 text
// that settings files and HID product strings may carry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// UTF-16 code units to UTF-8. A lone surrogate is kept as its own three-byte
// form, so that utf8ToUtf16 gives back exactly the units it was given.
std::string utf16ToUtf8(std::u16string_view text);

// UTF-8 (including the three-byte surrogate forms above) to UTF-16; a byte that
// starts no valid sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// The first `maxCharacters` characters of a UTF-8 text; a character is never
// split, so the result stays valid UTF-8.
std::string_view firstCharacters(std::string_view text, std::size_t maxCharacters);

}  // namespace platform
