#include "platform/profile/utf8_path.h"

#ifdef _WIN32
#include "platform/profile/unicode_text.h"
#endif

namespace platform {

#ifdef _WIN32
// UTF-16 by way of unicode_text.h: a name with a lone surrogate,
// which Windows allows, keeps it through the round trip.
std::filesystem::path pathFromUtf8(std::string_view text) {
  const std::u16string units = utf8ToUtf16(text);
  return std::filesystem::path(std::wstring(units.begin(), units.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  return utf16ToUtf8(std::u16string(native.begin(), native.end()));
}
#else
std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(text);
}

std::string utf8FromPath(const std::filesystem::path& path) {
  return path.native();
}
#endif

}  // namespace platform
