#pragma once

#include <cstdint>
#include <string>

namespace diag {

// One line of the trace. Continuation lines of a byte dump have the first-line
// flag 0 and show no number, delta or timer.
struct TraceEntry {
  uint8_t firstLine = 0;
  int32_t sequence = 0;
  uint8_t kind = 0;
  std::string data;  // UTF-8
  std::string description;
  uint32_t timeStamp = 0;  // milliseconds of the wrapping 32-bit tick counter
};

}  // namespace diag
