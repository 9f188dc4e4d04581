#include "station/sfcs/debugger_output.h"

#include <cstdio>

namespace station {
namespace {

// Drops a UTF-8 character that the cut left incomplete.
void dropIncompleteCharacter(std::string& text) {
  std::size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  if (lead < 0xC0) return;  // ASCII: nothing was cut
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (text.size() - (start - 1) < length) text.resize(start - 1);
}

}  // namespace

std::string formatDebuggerLineV(const char* format, va_list arguments) {
  char buffer[kDebuggerLineLimit + 1];
  const int wanted = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  if (wanted < 0) return {};
  std::string line(buffer);
  if (static_cast<std::size_t>(wanted) > kDebuggerLineLimit) dropIncompleteCharacter(line);
  return line;
}

std::string formatDebuggerLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string line = formatDebuggerLineV(format, arguments);
  va_end(arguments);
  return line;
}

void OutputDebugString(const std::string& line) {
  std::string text = line;
  if (text.empty() || text.back() != '\n') text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void tolk(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string line = formatDebuggerLineV(format, arguments);
  va_end(arguments);
  OutputDebugString(line);
}

}  // namespace station
