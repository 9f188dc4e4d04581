/*
 * Turns the bytes of a settings file into UTF-8 text and back again. The byte order mark at the
 * start picks the encoding on reading, and ProfileText carries that choice to the write. Text that
 * is not edited in between is therefore encoded to the bytes it came from. UTF-8 bytes pass
 * through unchecked; UTF-16 goes through unicode_text.h.
 */
#include "platform/profile/profile_encoding.h"

#include "platform/profile/unicode_text.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

std::u16string unitsFromLittleEndian(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Without the cast, a byte from 0x80 up would be negative where char is signed, and its sign
    // bits would spill into the other half of the unit.
    const auto low = static_cast<unsigned char>(bytes[2 * i]);
    const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(low | (high << 8));
  }
  return units;
}

std::string unitsToLittleEndian(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace

ProfileText decodeProfileFile(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeMark)) {
    bytes.remove_prefix(kUtf16LeMark.size());
    ProfileText result{ProfileEncoding::Utf16Le, utf16ToUtf8(unitsFromLittleEndian(bytes)), {}};
    // With five bytes after the mark, the division by two above yields two units and leaves the
    // fifth byte over. It goes back behind the last unit on writing, even when the text has grown.
    if (bytes.size() % 2 != 0) result.trailingByte = std::string(bytes.substr(bytes.size() - 1));
    return result;
  }
  if (bytes.starts_with(kUtf8Mark)) {
    return {ProfileEncoding::Utf8WithMark, std::string(bytes.substr(kUtf8Mark.size())), {}};
  }
  return {ProfileEncoding::Utf8, std::string(bytes), {}};
}

std::string encodeProfileFile(const ProfileText& text) {
  switch (text.encoding) {
    case ProfileEncoding::Utf16Le:
      return std::string(kUtf16LeMark) + unitsToLittleEndian(utf8ToUtf16(text.text)) +
             text.trailingByte;
    case ProfileEncoding::Utf8WithMark:
      return std::string(kUtf8Mark) + text.text;
    case ProfileEncoding::Utf8:
      break;
  }
  return text.text;
}

}  // namespace platform
