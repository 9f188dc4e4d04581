// Any settings file and any section, key and value: the file survives being
// read and written back byte for byte, a read finds one line's value, and a
// write changes only the one line (or adds one) and is read back as written.
#include <algorithm>
#include <optional>

#include "platform/profile/profile.h"
#include "platform/profile/profile_document.h"
#include "platform/profile/profile_encoding.h"
#include "platform/profile/profile_integer.h"
#include "platform/profile/unicode_text.h"
#include "tests/fuzz/fuzz_checks.h"

namespace fuzz {
namespace {

// Splits off the text up to the next zero byte (all of it when there is none).
std::string_view takeField(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return field;
}

// Names the program itself would write: no line structure inside them, and
// nothing a reader would take for a comment, a section line or blanks.
bool writableName(std::string_view name, std::string_view forbidden) {
  if (name.empty() || name.find_first_of(forbidden) != std::string_view::npos) return false;
  return name.front() != ';' && name.front() != '[' && name.front() != ' ' &&
         name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
}

// A value that reads back exactly: no line break, no blanks around it, no
// enclosing quotes.
bool plainValue(std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) return false;
  if (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                         value.back() == '\t')) {
    return false;
  }
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  return !quoted;
}

std::string checkRead(const platform::ProfileDocument& document, std::string_view section,
                      std::string_view key) {
  const std::optional<std::string_view> value = document.find(section, key);
  if (!value) return {};
  // Lines end at a line feed; a lone carriage return is part of the line.
  if (value->find('\n') != std::string_view::npos) return "a value runs past its line";
  const std::string_view cut = platform::firstCharacters(*value, platform::kProfileValueLimit);
  if (cut.size() > value->size() || value->substr(0, cut.size()) != cut) {
    return "the 259-character cut is no prefix of the value";
  }
  platform::parseProfileInteger(cut);
  return {};
}

// The bytes that differ between `before` and `after` must lie within one line.
std::string checkOneLineChanged(std::string_view before, std::string_view after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::string_view replaced = before.substr(prefix, before.size() - prefix - suffix);
  if (replaced.find('\n') != std::string_view::npos) return "a write changed more than one line";
  return {};
}

}  // namespace

std::string checkProfile(Input input) {
  std::string_view rest(reinterpret_cast<const char*>(input.data()), input.size());
  const std::string_view section = takeField(rest);
  const std::string_view key = takeField(rest);
  const std::string_view value = takeField(rest);

  const platform::ProfileText file = platform::decodeProfileFile(rest);
  if (platform::encodeProfileFile(file) != rest) return "a file read and written back changed";

  platform::ProfileDocument document(file.text);
  if (std::string broken = checkRead(document, section, key); !broken.empty()) return broken;

  if (!writableName(section, "\r\n]") || !writableName(key, "\r\n=") || !plainValue(value)) {
    return {};
  }
  document.set(section, key, value);
  const std::optional<std::string_view> readBack = document.find(section, key);
  if (!readBack || *readBack != value) return "a written value does not read back";
  return checkOneLineChanged(file.text, document.text());
}

}  // namespace fuzz
