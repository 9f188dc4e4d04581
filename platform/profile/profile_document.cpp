#include "platform/profile/profile_document.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t";

struct Line {
  std::size_t offset = 0;     // of the line's first byte in the text
  std::string_view content;   // without the line end
  std::size_t endLength = 0;  // 0 for a last line without line end
};

struct LineMeaning {
  enum class Kind { None, Section, Key } kind = Kind::None;
  std::string_view name;
  std::string_view value;       // trimmed, quotes not yet removed
  std::size_t valueOffset = 0;  // where the text after "=" and its blanks starts
};

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view withoutQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

LineMeaning interpret(std::string_view content) {
  const std::string_view line = trim(content);
  if (line.empty() || line.front() == ';') return {};
  if (line.front() == '[') {
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return {};
    return {LineMeaning::Kind::Section, trim(line.substr(1, close - 1)), {}, 0};
  }
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return {};
  std::size_t valueOffset = content.find_first_not_of(kBlanks, equals + 1);
  if (valueOffset == std::string_view::npos) valueOffset = content.size();
  return {LineMeaning::Kind::Key, trim(content.substr(0, equals)), trim(content.substr(equals + 1)),
          valueOffset};
}

// Calls `visit(line)` for each line until it answers false.
template <typename Visitor>
void forEachLine(std::string_view text, Visitor visit) {
  for (std::size_t offset = 0; offset < text.size();) {
    const std::size_t newline = text.find('\n', offset);
    const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
    std::string_view content = text.substr(offset, next - offset);
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
      content.remove_suffix(1);
    }
    // A carriage return without a line feed does not end a line: a key
    // appended after it would share the line with the last value.
    const std::size_t endLength =
        newline == std::string_view::npos ? 0 : next - offset - content.size();
    if (!visit(Line{offset, content, endLength})) return;
    offset = next;
  }
}

struct Location {
  std::optional<Line> keyLine;
  LineMeaning key;
  // The last key line of the first matching section, or its section line.
  std::optional<Line> sectionEnd;
};

Location locate(std::string_view text, std::string_view section, std::string_view key) {
  Location found;
  bool inMatchingSection = false;
  bool inFirstMatchingSection = false;
  forEachLine(text, [&](const Line& line) {
    const LineMeaning meaning = interpret(line.content);
    if (meaning.kind == LineMeaning::Kind::Section) {
      inMatchingSection = equalsIgnoringCase(meaning.name, section);
      inFirstMatchingSection = inMatchingSection && !found.sectionEnd;
      if (inFirstMatchingSection) found.sectionEnd = line;
    } else if (meaning.kind == LineMeaning::Kind::Key && inMatchingSection) {
      if (equalsIgnoringCase(meaning.name, key)) {
        found.keyLine = line;
        found.key = meaning;
        return false;
      }
      if (inFirstMatchingSection) found.sectionEnd = line;
    }
    return true;
  });
  return found;
}

std::string_view lineEndOf(std::string_view text) {
  const std::size_t newline = text.find('\n');
  return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                       : "\n";
}

}  // namespace

std::optional<std::string_view> ProfileDocument::find(std::string_view section,
                                                      std::string_view key) const {
  const Location found = locate(text_, section, key);
  if (!found.keyLine) return std::nullopt;
  return withoutQuotes(found.key.value);
}

void ProfileDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  const Location found = locate(text_, section, key);
  const std::string lineEnd(lineEndOf(text_));
  const std::string keyLine = std::string(key) + "=" + std::string(value);

  if (found.keyLine) {
    const Line& line = *found.keyLine;
    text_.replace(line.offset + found.key.valueOffset, line.content.size() - found.key.valueOffset,
                  value);
  } else if (found.sectionEnd) {
    const Line& last = *found.sectionEnd;
    const std::size_t after = last.offset + last.content.size() + last.endLength;
    // A last line without line end keeps that style: the new line ends the file bare too.
    text_.insert(after, last.endLength == 0 ? lineEnd + keyLine : keyLine + lineEnd);
  } else {
    if (!text_.empty()) {
      if (text_.back() != '\n') text_ += lineEnd;
      const bool lastLineBlank = text_ == lineEnd || text_.ends_with(lineEnd + lineEnd);
      if (!lastLineBlank) text_ += lineEnd;  // a blank line before the new section
    }
    text_.append("[").append(section).append("]").append(lineEnd).append(keyLine).append(lineEnd);
  }
}

}  // namespace platform
