/*
 * Formats the client's diagnostics, cuts them to the limit and writes them to standard error; only
 * tolk() cuts, a direct OutputDebugString() call writes the whole line.
 */
#include "station/sfcs/debugger_output.h"

#include <cstdarg>
#include <cstdio>

#include "diag/text_format.h"

namespace station {

std::string cutDebuggerLine(std::string line) {
  if (line.size() <= kDebuggerLineLimit) return line;
  std::size_t end = kDebuggerLineLimit;
  // Back to the start of the character the limit falls into, unless it ends there.
  const auto continuation = [&line](std::size_t at) {
    // UTF-8 continuation bytes have the form 10xxxxxx. A three-byte character at offsets 510 to
    // 512 moves the cut from 511 back to 510.
    return (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80;
  };
  while (end > 0 && continuation(end)) --end;
  line.resize(end);
  return line;
}

void OutputDebugString(const std::string& line) {
  std::string text = line;
  // Added after tolk()'s cut, so a full line is written as 512 bytes.
  if (text.empty() || text.back() != '\n') text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void tolk(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string line = diag::formatTextV(format, arguments);
  va_end(arguments);
  OutputDebugString(cutDebuggerLine(line));
}

}  // namespace station
