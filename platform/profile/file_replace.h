// Whole-file reads and crash-safe whole-file writes for small text files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FileBytes {
  std::optional<std::string> bytes;  // nullopt when the file could not be read
  int error = 0;                     // the system's error number then (ENOENT: missing)
};

FileBytes readFileBytes(const std::string& path);

// A message that names the file and the system error, and says what to check.
std::string fileErrorMessage(const std::string& what, const std::string& path, int error);

// Writes `bytes` to a temporary file beside `path` and renames it over the
// original, so that a crash leaves the old or the new file, never a part of
// one. An existing file keeps its permissions (and its owner and group where
// this user may give them); a link keeps pointing at the file it names. Where
// the folder takes no new file but the file may be written, the file is
// rewritten in place instead. Answers an error message naming the file, or
// nullopt.
std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes);

}  // namespace platform
