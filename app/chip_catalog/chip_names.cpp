/*
 * Lists the ISP table's chip names without trailing blanks and finds the table's spelling of a
 * typed name in that list.
 */
#include "app/chip_catalog/chip_names.h"

#include <algorithm>
#include <cctype>

#include "isp/chip_tables.h"

namespace app {
namespace {

std::string withoutTrailingBlanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values other than EOF, so each char becomes unsigned
    // first.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::vector<std::string> chipNames() {
  std::vector<std::string> names;
  for (const isp::ChipNameRow& row : isp::kChipNames)
    names.push_back(withoutTrailingBlanks(row.name));
  return names;
}

std::optional<std::string> tableSpelling(const std::string& name) {
  // Both sides are trimmed, so "abc1 " typed by a user would match a table row "ABC1 " and answer
  // "ABC1".
  const std::string wanted = withoutTrailingBlanks(name);
  for (const std::string& known : chipNames()) {
    if (sameIgnoringCase(known, wanted)) return known;
  }
  return std::nullopt;
}

}  // namespace app
