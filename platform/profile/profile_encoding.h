// How a settings file is stored on disk. Files are UTF-8; one that starts
// with a UTF-16 little-endian byte order mark is read as UTF-16 and written
// back the same way, so files made by other tools survive a write unchanged.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class ProfileEncoding { Utf8, Utf8WithMark, Utf16Le };

struct ProfileText {
  ProfileEncoding encoding = ProfileEncoding::Utf8;
  std::string text;          // UTF-8, without byte order mark
  std::string trailingByte;  // the odd last byte of a UTF-16 file, kept as it was
};

ProfileText decodeProfileFile(std::string_view bytes);
std::string encodeProfileFile(const ProfileText& text);

}  // namespace platform
