// printf-style formatting into a std::string, with no length limit.
#pragma once

#include <cstdarg>
#include <string>

namespace diag {

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatTextV(const char* format, va_list arguments)
    __attribute__((format(printf, 1, 0)));

}  // namespace diag
