#include "cli/journal_time.h"

#include <regex>

namespace cli {
namespace {

int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::optional<std::string> journalTimeText(const std::string& typed) {
  static const std::regex form(
      R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d{1,3})?)?)?Z?)");
  std::smatch parts;
  if (!std::regex_match(typed, parts, form)) return std::nullopt;
  const auto number = [&parts](std::size_t part) {
    return parts[part].matched ? std::stoi(parts[part].str()) : 0;
  };
  const int month = number(2);
  if (month < 1 || month > 12) return std::nullopt;
  const int day = number(3);
  if (day < 1 || day > daysInMonth(number(1), month)) return std::nullopt;
  if (number(4) > 23 || number(5) > 59 || number(6) > 59) return std::nullopt;
  // The journal writes "T" and ends in "Z": what is left is a prefix of its stamps,
  // so the text comparison orders them as times.
  std::string text = typed;
  if (text.size() > 10) text[10] = 'T';
  if (text.back() == 'Z') text.pop_back();
  return text;
}

}  // namespace cli
