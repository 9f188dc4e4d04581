// A small JSON reader for the simulator's session files: objects, arrays,
// strings, whole numbers, true, false and null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  int64_t number = 0;
  std::string text;
  std::vector<JsonValue> items;   // array elements, or object members
  std::vector<std::string> keys;  // object member names, one per item

  const JsonValue* find(std::string_view key) const;
};

// nullopt with `error` naming the offset and what was expected.
std::optional<JsonValue> parseJson(std::string_view text, std::string& error);

// The text as a JSON string literal, quotes included.
std::string jsonQuoted(std::string_view text);

}  // namespace sim
