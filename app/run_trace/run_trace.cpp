/*
 * Passes clearing, saving and following on to diag's single process-wide trace; each follower
 * keeps its own reading position.
 */
#include "app/run_trace/run_trace.h"

#include "diag/trace.h"
#include "diag/trace_save.h"

namespace app {

void clearRunTrace() {
  diag::ClearTrace();
}

std::optional<std::string> saveRunTrace(const std::string& path, std::string_view title) {
  return diag::saveTrace(diag::processTrace(), path, title);
}

std::vector<std::string> RunTraceFollower::newLines() {
  return follower_.newLines(diag::processTrace());
}

}  // namespace app
