// The trace of a run, for a program without a trace window: cleared when a
// run begins, and saved as a file when the user asks for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/trace_follower.h"

namespace app {

void clearRunTrace();

// Writes the process's trace to `path` as tab-separated text headed by
// `title`; an error message naming the file, or nullopt.
std::optional<std::string> saveRunTrace(const std::string& path, std::string_view title);

// Follows the process's trace as the run writes it.
class RunTraceFollower {
 public:
  // The lines written since the last call.
  std::vector<std::string> newLines();

 private:
  diag::TraceFollower follower_;
};

}  // namespace app
