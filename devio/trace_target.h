#pragma once

#include "diag/trace_ring.h"

namespace devio {

// Appends a formatted line to `traceList`; nothing when there is none.
void traceTo(diag::TraceRing* traceList, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace devio
