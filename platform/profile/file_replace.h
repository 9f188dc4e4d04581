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

// A failed write of `path`, which was left as it was: the system error and
// what to do about it (a full disk, a file size limit, permissions).
std::string writeErrorMessage(const std::string& path, int error);

// The refusal to write an existing file (through a link: the file it names)
// that is read-only: one without any write permission, for every user, the
// superuser too; or one this user may not write. nullopt when it may be
// written or does not exist.
std::optional<std::string> readOnlyRefusal(const std::string& path);

// Writes `bytes` to a temporary file beside `path` and renames it over the
// original, so that a crash leaves the old or the new file, never a part of
// one. An existing file keeps its permissions (and its owner and group where
// this user may give them); a link keeps pointing at the file it names. Where
// the folder takes no new file but the file may be written, the file is
// rewritten in place instead, its new size reserved before its first byte
// changes, so a full disk leaves the old file. A read-only file (see above)
// is not written. Answers an error message naming the file, or nullopt.
std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes);

}  // namespace platform
