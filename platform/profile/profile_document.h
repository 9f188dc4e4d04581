// The text of a settings file and the rules of its sections and keys.
// Reads and writes share one reading of the lines, so a write always changes
// the line a read would have found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ProfileDocument {
 public:
  explicit ProfileDocument(std::string text) : text_(std::move(text)) {}

  // The value of the first `key` line in a section named `section` (both
  // compared without regard to letter case), blanks trimmed and one pair of
  // enclosing quotes removed; nullopt when there is none.
  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

  // Replaces the value of that line in place; without one, adds the key after
  // the last key of the section, or the section at the end of the text. Every
  // other line keeps its bytes.
  void set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace platform
