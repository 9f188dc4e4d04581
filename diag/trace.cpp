#include "diag/trace.h"

#include <cstdarg>

#include "diag/text_format.h"

namespace diag {

TraceRing& processTrace() {
  // Never destroyed: objects destroyed at exit may still write their last lines.
  static TraceRing* const ring = new TraceRing;
  return *ring;
}

void PrintDebugMessage(uint8_t kind, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatTextV(format, arguments);
  va_end(arguments);
  processTrace().appendMessage(kind, std::move(text));
}

void PrintDebugDump(uint8_t kind, const uint8_t* bytes, uint8_t length) {
  processTrace().appendDump(kind, bytes, length);
}

void ClearTrace() {
  processTrace().clear();
}

}  // namespace diag
