#include "cli/journal_time.h"

#include <cctype>

namespace cli {
namespace {

int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The number of `digits` digits at `position`; -1 when they are not all there.
int numberAt(const std::string& text, std::size_t position, std::size_t digits) {
  if (position + digits > text.size()) return -1;
  int value = 0;
  for (std::size_t i = position; i < position + digits; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool isAt(const std::string& text, std::size_t position, char c) {
  return position < text.size() && text[position] == c;
}

// The length of the date and time at the start of `text`: YYYY-MM-DD, then
// optionally [T ]HH:MM, :SS and .f to .fff; 0 when it holds no valid date.
std::size_t timeLength(const std::string& text) {
  const int year = numberAt(text, 0, 4);
  const int month = numberAt(text, 5, 2);
  const int day = numberAt(text, 8, 2);
  if (year < 0 || !isAt(text, 4, '-') || !isAt(text, 7, '-') || month < 1 || month > 12 ||
      day < 1 || day > daysInMonth(year, month)) {
    return 0;
  }
  if (!isAt(text, 10, 'T') && !isAt(text, 10, ' ')) return 10;
  const int hour = numberAt(text, 11, 2);
  const int minute = numberAt(text, 14, 2);
  if (hour < 0 || hour > 23 || !isAt(text, 13, ':') || minute < 0 || minute > 59) return 0;
  if (!isAt(text, 16, ':')) return 16;
  const int second = numberAt(text, 17, 2);
  if (second < 0 || second > 59) return 0;
  if (!isAt(text, 19, '.')) return 19;
  std::size_t end = 20;
  while (end < text.size() && end < 23 && std::isdigit(static_cast<unsigned char>(text[end])))
    ++end;
  return end > 20 ? end : 0;
}

}  // namespace

std::optional<std::string> journalTimeText(const std::string& typed) {
  const std::size_t length = timeLength(typed);
  const bool utcMark = length > 0 && isAt(typed, length, 'Z');
  if (length == 0 || typed.size() != length + (utcMark ? 1 : 0)) return std::nullopt;
  // The journal writes "T" and ends in "Z": what is left is a prefix of its
  // stamps, so the text comparison orders them as times.
  std::string text = typed.substr(0, length);
  if (text.size() > 10) text[10] = 'T';
  return text;
}

}  // namespace cli
