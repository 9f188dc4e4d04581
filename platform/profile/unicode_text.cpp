/*
 * Converts between UTF-8 and UTF-16 one code point at a time, and cuts UTF-8 text at a character
 * boundary. Each direction decodes a code point and hands it to the append function of the other
 * encoding. Surrogates without a partner travel through both directions as ordinary code points,
 * which is what makes UTF-16 text come back unit for unit.
 */
#include "platform/profile/unicode_text.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The lead byte tells the length, and each further byte carries six bits. U+20AC takes the
// three-byte branch and becomes E2 82 AC. Surrogate values take that branch too and are not
// refused.
void appendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

void appendUtf16(std::u16string& out, uint32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
  } else {
    // The 20 bits left after the subtraction are split in two halves of ten: U+1F600 leaves
    // 0xF600, which gives D83D and DE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

// Decodes one sequence at `text[pos]`; answers the code point and its length,
// or length 0 when the bytes form no valid sequence.
struct Decoded {
  uint32_t codePoint = 0;
  std::size_t length = 0;
};

Decoded decodeUtf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  uint32_t codePoint = 0;
  // The smallest code point that needs this length; anything below it is an overlong form.
  uint32_t minimum = 0;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    return {};
  }
  // This check must come before the loop, which reads up to `length` bytes from `pos`.
  if (pos + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!isContinuation(byte)) return {};
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  // C0 80 would decode to 0, below the minimum of 0x80, and is refused. ED A0 80 decodes to 0xD800
  // and passes on purpose: refusing surrogates here would break the round trip of utf16ToUtf8.
  if (codePoint < minimum || codePoint > 0x10FFFF) return {};
  return {codePoint, length};
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const uint32_t unit = text[i];
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      // The reverse of the split in appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The low unit is used up here, hence the extra step of `i`.
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
      ++i;
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded decoded = decodeUtf8(text, pos);
    if (decoded.length == 0) {
      out.push_back(kReplacement);
      // Only one byte is skipped, so a valid sequence right after a bad byte is still found. A
      // text that ends in the cut sequence E2 82 yields two replacement characters.
      ++pos;
      continue;
    }
    appendUtf16(out, decoded.codePoint);
    pos += decoded.length;
  }
  return out;
}

std::string_view firstCharacters(std::string_view text, std::size_t maxCharacters) {
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (isContinuation(static_cast<unsigned char>(text[pos]))) continue;
    // The cut falls on the first byte of the character after the last one kept, so the
    // continuation bytes of the kept one stay with it. With a limit of 1, the bytes C3 A9 61 are
    // cut to C3 A9.
    if (characters == maxCharacters) return text.substr(0, pos);
    ++characters;
  }
  return text;
}

}  // namespace platform
