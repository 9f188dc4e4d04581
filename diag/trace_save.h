#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "diag/trace_ring.h"

namespace diag {

// Writes the trace as tab-separated text with "\r\n" line ends: a header line
// (title and program version), the column titles, then one line per row with
// each cell cut to 259 characters and at its first line break. Answers an
// error message naming the file, or nullopt.
std::optional<std::string> saveTrace(const TraceRing& trace, const std::string& path,
                                     std::string_view title);

}  // namespace diag
