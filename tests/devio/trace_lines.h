#pragma once

#include <string>
#include <vector>

#include "diag/trace_ring.h"

namespace devio_test {

// The "Data" texts of every row, oldest first.
inline std::vector<std::string> traceLines(const diag::TraceRing& trace) {
  std::vector<std::string> lines;
  for (int32_t row = 0; row < trace.rowCount(); ++row) {
    lines.push_back(trace.cellText(row, diag::TraceColumn::Data));
  }
  return lines;
}

}  // namespace devio_test
