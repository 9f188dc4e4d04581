/*
 * Copies the Data column of the process trace row by row and searches that copy for expected lines
 * in order; each check takes a new copy, so it judges the rows present at that moment.
 */
#include "tests/dialogs/trace_lines.h"

#include <algorithm>

#include "diag/trace.h"

namespace dialogtest {

std::vector<std::string> traceTexts() {
  std::vector<std::string> lines;
  diag::TraceRing& ring = diag::processTrace();
  for (int32_t row = 0; row < ring.rowCount(); ++row) {
    lines.push_back(ring.cellText(row, diag::TraceColumn::Data));
  }
  return lines;
}

bool tracedInOrder(const std::vector<std::string>& expected) {
  const std::vector<std::string> lines = traceTexts();
  auto from = lines.begin();
  for (const std::string& line : expected) {
    from = std::find(from, lines.end(), line);
    if (from == lines.end()) return false;
  }
  return true;
}

bool traced(const std::string& line) { return tracedInOrder({line}); }

}  // namespace dialogtest
