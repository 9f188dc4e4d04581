/*
 * Reads a number from the front of a text: sign, then base prefix, then digits up to the first
 * character that is no digit of that base.
 */
#include "platform/profile/profile_integer.h"

#include <optional>

namespace platform {
namespace {

std::optional<uint32_t> digitValue(char c, uint32_t base) {
  // Starting at the base marks "no digit": a character that matches no range keeps it and is
  // refused below, as is "a" (10) in base 10.
  uint32_t value = base;
  if (c >= '0' && c <= '9') value = static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') value = static_cast<uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') value = static_cast<uint32_t>(c - 'A' + 10);
  if (value >= base) return std::nullopt;
  return value;
}

}  // namespace

int32_t parseProfileInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint32_t base = 10;
  if (text.starts_with("0x")) {
    base = 16;
    text.remove_prefix(2);
  }
  uint32_t value = 0;  // unsigned, so that overflow wraps instead of being undefined
  for (const char c : text) {
    const std::optional<uint32_t> digit = digitValue(c, base);
    if (!digit) break;
    value = value * base + *digit;
  }
  // Negation happens unsigned as well: "-5" becomes 4294967291, which converts to -5, and
  // "4294967295" reads as -1.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace platform
