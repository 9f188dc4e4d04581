/*
 * Applies the formula guard before the quoting, so the apostrophe lands inside the quotes: =A1,"x"
 * becomes "'=A1,""x""".
 */
#include "app/journal/csv_cell.h"

#include <string_view>

namespace app {

std::string csvCell(const std::string& text) {
  const bool formula =
      !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  const std::string cell = formula ? "'" + text : text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace app
