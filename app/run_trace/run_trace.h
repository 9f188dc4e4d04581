// The trace of a run, for a program without a trace window: cleared when a
// run begins, and saved as a file when the user asks for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

void clearRunTrace();

// Writes the process's trace to `path` as tab-separated text headed by
// `title`; an error message naming the file, or nullopt.
std::optional<std::string> saveRunTrace(const std::string& path, std::string_view title);

}  // namespace app
