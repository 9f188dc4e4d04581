// The process-wide trace that every layer writes to. It lives until the
// process ends, so writers running during shutdown never find it gone.
#pragma once

#include <cstdint>

#include "diag/trace_ring.h"

namespace diag {

TraceRing& processTrace();

// Appends one line formatted from `format` and its arguments; the result is
// stored as it is and never formatted again.
void PrintDebugMessage(uint8_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends `length` bytes: kind 1 a report written, 2 a report read, 3 and 4 a
// feature report sent and received, any other kind a plain dump.
void PrintDebugDump(uint8_t kind, const uint8_t* bytes, uint8_t length);
void ClearTrace();

}  // namespace diag
