// The shop-floor client's diagnostics. They go to standard error (where a
// debugger or the service journal picks them up), never to the trace window.
#pragma once

#include <cstddef>
#include <string>

namespace station {

inline constexpr std::size_t kDebuggerLineLimit = 511;

// `line` cut to 511 bytes, never inside a UTF-8 character.
std::string cutDebuggerLine(std::string line);

// Writes `line` to standard error at once, ending it with a line end if it has none.
void OutputDebugString(const std::string& line);

// printf-style, cut and written as above: the client's "tolk : ..." lines.
void tolk(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace station
