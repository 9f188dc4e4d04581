// The shop-floor client's diagnostics. They go to standard error (where a
// debugger or the service journal picks them up), never to the trace window.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace station {

inline constexpr std::size_t kDebuggerLineLimit = 511;

// printf-style, cut to 511 bytes (never inside a UTF-8 character).
std::string formatDebuggerLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatDebuggerLineV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// Writes `line` to standard error at once, ending it with a line end if it has none.
void OutputDebugString(const std::string& line);

// The two above in one: the client's "tolk : ..." lines.
void tolk(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace station
