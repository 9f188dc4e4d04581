/*
 * Reads JSON text into a tree of JsonValue and turns plain text into JSON string literals. Parsing
 * is by recursive descent with one shared position: parseValue looks at the next character and
 * hands over to the routine for that kind, which leaves the position just past what it read. A
 * routine that fails returns false, and its callers pass that straight up to document, which hands
 * out the recorded message.
 */
#include "sim/json_value.h"

#include <charconv>

namespace sim {
namespace {

constexpr int kMaxDepth = 32;  // session files nest three levels deep

// Serves one text once: the position and the error are not reset. It holds only a view, so the
// text must stay alive while it works.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document(std::string& error) {
    JsonValue value;
    if (parseValue(value, 0)) {
      skipSpace();
      // Only white space may follow the top-level value: "1 2" fails at byte 2.
      if (at_ == text_.size()) return value;
      fail("end of text");
    }
    error = error_;
    return std::nullopt;
  }

 private:
  // Returns false so that a caller can report and give up in one statement. A message already set
  // is kept.
  bool fail(std::string_view expected) {
    if (error_.empty())
      error_ = "at byte " + std::to_string(at_) + ": expected " + std::string(expected);
    return false;
  }

  void skipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }

  bool consume(char c) {
    skipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool consumeWord(std::string_view word) {
    // substr shortens its result near the end of the text, so a cut-off word simply does not
    // match.
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool parseValue(JsonValue& value, int depth) {
    // The outermost value has depth 0, so depth 32 still passes and 33 is refused. This bounds the
    // recursion and with it the use of the stack.
    if (depth > kMaxDepth) return fail("less deeply nested values");
    skipSpace();
    if (at_ >= text_.size()) return fail("a value");
    const char c = text_[at_];
    if (c == '{') return parseObject(value, depth);
    if (c == '[') return parseArray(value, depth);
    if (c == '"') {
      value.type = JsonValue::Type::String;
      return parseString(value.text);
    }
    if (consumeWord("true") || consumeWord("false")) {
      value.type = JsonValue::Type::Bool;
      value.boolean = c == 't';
      return true;
    }
    // Nothing to store, since a fresh JsonValue already has the type Null.
    if (consumeWord("null")) return true;
    return parseNumber(value);
  }

  bool parseNumber(JsonValue& value) {
    const char* begin = text_.data() + at_;
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), value.number);
    // A number outside the range of int64_t is an error here, not a clipped value.
    if (error != std::errc() || end == begin) return fail("a whole number");
    at_ += static_cast<std::size_t>(end - begin);
    // from_chars stops quietly at these characters and would read "1.5" as 1, so fractions and
    // exponents are refused explicitly.
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) {
      return fail("a whole number");
    }
    value.type = JsonValue::Type::Number;
    return true;
  }

  bool parseHex4(uint32_t& code) {
    if (at_ + 4 > text_.size()) return fail("four hex digits");
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
    // from_chars stops at the first character that is not a hex digit, so the end is compared to
    // insist on all four.
    if (error != std::errc() || end != text_.data() + at_ + 4) return fail("four hex digits");
    at_ += 4;
    return true;
  }

  // Puts the high bits in the first byte and six bits in each byte after it. For example, 0x20AC
  // becomes E2 82 AC.
  static void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool parseEscape(std::string& out) {
    if (at_ >= text_.size()) return fail("an escape");
    const char c = text_[at_++];
    // The two strings correspond by index: the letter found in the first is replaced by the
    // character at the same place in the second.
    constexpr std::string_view kFrom = "\"\\/bfnrt";
    constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
    if (const std::size_t i = kFrom.find(c); i != std::string_view::npos) {
      out += kTo[i];
      return true;
    }
    if (c != 'u') return fail("a valid escape");
    uint32_t code = 0;
    if (!parseHex4(code)) return false;
    // Characters above 0xFFFF come as two escapes, each carrying ten bits. D83D and DE00 give
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (code >= 0xD800 && code < 0xDC00 && consumeWord("\\u")) {
      uint32_t low = 0;
      if (!parseHex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail("a low surrogate");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, code);
    return true;
  }

  bool parseString(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
      // UTF-8 text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return fail("no control characters in a string");
      if (c != '\\') {
        out += c;
      } else if (!parseEscape(out)) {
        return false;
      }
    }
    return fail("a closing quote");
  }

  bool parseArray(JsonValue& value, int depth) {
    ++at_;
    value.type = JsonValue::Type::Array;
    if (consume(']')) return true;
    do {
      // The element is added first and parsed in place. After a comma another value must follow,
      // so "[1,]" fails.
      value.items.emplace_back();
      if (!parseValue(value.items.back(), depth + 1)) return false;
    } while (consume(','));
    return consume(']') || fail("',' or ']'");
  }

  bool parseObject(JsonValue& value, int depth) {
    ++at_;
    value.type = JsonValue::Type::Object;
    if (consume('}')) return true;
    do {
      skipSpace();
      if (at_ >= text_.size() || text_[at_] != '"') return fail("a member name");
      // A name and its value are added in step, which keeps keys[i] belonging to items[i]; find
      // depends on that.
      value.keys.emplace_back();
      if (!parseString(value.keys.back())) return false;
      if (!consume(':')) return fail("':'");
      value.items.emplace_back();
      if (!parseValue(value.items.back(), depth + 1)) return false;
    } while (consume(','));
    return consume('}') || fail("',' or '}'");
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

// The pointer leads into `items` and is good only while that vector is unchanged. If a name occurs
// twice, the first one is found.
const JsonValue* JsonValue::find(std::string_view key) const {
  if (type != Type::Object) return nullptr;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return &items[i];
  }
  return nullptr;
}

std::optional<JsonValue> parseJson(std::string_view text, std::string& error) {
  return Parser(text).document(error);
}

std::string jsonQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char kDigits[] = "0123456789abcdef";
      out += "\\u00";
      out += kDigits[(c >> 4) & 0xF];
      out += kDigits[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace sim
