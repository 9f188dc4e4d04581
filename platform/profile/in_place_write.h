// The outcome of rewriting a file in place, the same on every system: the
// new content, or the old one put back, or neither.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct Overwrite {
  int error = 0;        // the system's error number, 0 when the new content is in place
  bool oldBack = true;  // after an error: the old content is in place again
};

// nullopt when the new content is in place, else the message naming `path`.
std::optional<std::string> overwriteMessage(const std::string& path, const Overwrite& result);

}  // namespace platform
