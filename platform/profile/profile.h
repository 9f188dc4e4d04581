// The profile functions: reads and writes of single keys in a sectioned
// settings file. Every call reads the file afresh, so edits made by hand
// take effect at the next read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Values are read into a 260-character buffer: 259 characters and the end.
inline constexpr std::size_t kProfileValueLimit = 259;

// The value of `key` in `section`, cut to 259 characters, or `defaultValue`
// (cut the same way) when the file, the section or the key is missing.
std::string GetPrivateProfileStringW(std::string_view section, std::string_view key,
                                     std::string_view defaultValue, const std::string& path);

// The value read as a number (see parseProfileInteger), or `defaultValue` when
// the file, the section or the key is missing.
int32_t GetPrivateProfileIntW(std::string_view section, std::string_view key, int32_t defaultValue,
                              const std::string& path);

struct ProfileWriteResult {
  bool ok = true;
  std::string message;  // names the file or the refused name, and what to do
  explicit operator bool() const { return ok; }
};

// Sets `key` in `section` to `value`, creating the file or the section when
// missing; every other line keeps its bytes. Names and values that would
// break the line structure (line breaks, "=" in a key, "]" in a section) are
// refused and nothing is written.
ProfileWriteResult WritePrivateProfileStringW(std::string_view section, std::string_view key,
                                              std::string_view value, const std::string& path);

// True when `path` names an existing file system entry.
bool PathFileExistsW(const std::string& path);

}  // namespace platform
