/*
 * Formats in two passes, one to measure and one to fill a string of that size.
 */
#include "diag/text_format.h"

#include <cstdio>

namespace diag {

std::string formatTextV(const char* format, va_list arguments) {
  // Measuring uses up the list it is given, so it gets a copy and `arguments` stays fresh for
  // writing.
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

std::string formatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatTextV(format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace diag
