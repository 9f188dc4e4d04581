/*
 * Formats a printf-style line into the given ring as kind 0; with a null ring the arguments are
 * never formatted.
 */
#include "devio/trace_target.h"

#include <cstdarg>

#include "diag/text_format.h"

namespace devio {

void traceTo(diag::TraceRing* traceList, const char* format, ...) {
  if (traceList == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = diag::formatTextV(format, arguments);
  va_end(arguments);
  traceList->appendMessage(0, std::move(text));
}

}  // namespace devio
