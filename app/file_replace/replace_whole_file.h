// A whole file replaced for the command line (the udev rule): the new bytes
// or the old file, never an emptied or half-written one, and a failure that
// says whether more rights would help.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

struct FileReplaceFailure {
  std::string message;            // names the file and the system's error text
  bool permissionDenied = false;  // the system refused this user (EACCES, EPERM)
};

// Writes a temporary file beside `path` and renames it over the file.
std::optional<FileReplaceFailure> replaceWholeFile(const std::string& path, std::string_view bytes);

}  // namespace app
