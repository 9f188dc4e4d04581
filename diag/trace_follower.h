// Follows a trace as it is written: each call gives the lines written since
// the last one, as one text each (a dump's bytes before its description, a blank between
// them only when both are there), by
// the rows' own numbers, so rows the ring has dropped meanwhile are simply
// missed and none is given twice.
#pragma once

#include <string>
#include <vector>

#include "diag/trace_ring.h"

namespace diag {

class TraceFollower {
 public:
  std::vector<std::string> newLines(const TraceRing& ring);

 private:
  long long sent_ = -1;  // the number of the last row given
};

}  // namespace diag
