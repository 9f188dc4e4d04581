/*
 * Decodes one Intel HEX line into bytes and checks it, returning an empty text or the reason for
 * refusal. Digits are converted through a table built at compile time, and bad characters are
 * noticed only after the whole line has been decoded. The checks then run from digits to minimum
 * length to byte count to checksum, each relying on the ones before it. On a refusal the record
 * may already hold bytes of the bad line.
 */
#include "image/hex_record.h"

#include <algorithm>
#include <array>

#include "image/hex_text.h"

namespace image {
namespace {

// Real digits stay below 16, so only this value sets any of the upper four bits.
constexpr uint8_t kNotADigit = 0xFF;

constexpr std::array<uint8_t, 256> makeDigitTable() {
  std::array<uint8_t, 256> table{};
  table.fill(kNotADigit);
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table['A' + i] = static_cast<uint8_t>(10 + i);
    table['a' + i] = static_cast<uint8_t>(10 + i);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kDigitValue = makeDigitTable();

std::string characterText(unsigned char character) {
  if (character >= 0x20 && character < 0x7F) return std::string("'") + char(character) + "'";
  return "character " + hexText(character, 2);
}

// Call this only when a bad digit is present, as the search result is dereferenced unchecked. The
// start mark is column 1, so index 0 in digits is column 2.
std::string notADigit(std::string_view digits) {
  const auto bad = std::find_if(digits.begin(), digits.end(), [](char c) {
    return kDigitValue[static_cast<unsigned char>(c)] == kNotADigit;
  });
  return characterText(static_cast<unsigned char>(*bad)) + " at column " +
         std::to_string(bad - digits.begin() + 2) + " is not a hexadecimal digit";
}

}  // namespace

std::string parseHexRecord(std::string_view line, HexRecord& record) {
  const std::string_view digits = line.empty() ? line : line.substr(1);
  // Decodes and checks in one pass: digit values are below 16, so one OR tells whether any
  // character of the line is no digit.
  const std::size_t pairs = std::min(digits.size() / 2, record.bytes.size());
  uint8_t seen = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const uint8_t high = kDigitValue[static_cast<unsigned char>(digits[2 * i])];
    const uint8_t low = kDigitValue[static_cast<unsigned char>(digits[2 * i + 1])];
    seen |= high | low;
    // "A3" gives 10 << 4 | 3 = 0xA3. A bad digit stores a meaningless byte here, which the test of
    // seen below rejects.
    record.bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  // Covers an odd last digit and anything beyond the record's capacity, so those characters are
  // checked too.
  for (std::size_t i = 2 * pairs; i < digits.size(); ++i) {
    seen |= kDigitValue[static_cast<unsigned char>(digits[i])];
  }
  if ((seen & 0xF0) != 0) return notADigit(digits);

  // Must come before count() is used: with too few digits, the record could still hold bytes from
  // an earlier line.
  if (digits.size() < 2 * kHexFieldBytes) {
    return "the record is too short: " + std::to_string(digits.size()) +
           " digits where a record needs at least " + std::to_string(2 * kHexFieldBytes);
  }
  // A count of 16 means 21 bytes and so 42 digits.
  const std::size_t byteCount = record.count() + kHexFieldBytes;
  if (digits.size() != 2 * byteCount) {
    return "the byte count says " + std::to_string(record.count()) + " data bytes, which take " +
           std::to_string(2 * byteCount) + " digits, but the line holds " +
           std::to_string(digits.size());
  }
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < byteCount; ++i) sum += record.bytes[i];
  const uint8_t checksum = record.bytes[byteCount - 1];
  // For the record 00 00 00 01 the sum is 1, so 0xFF is expected. A sum ending in 00 gives 0x100,
  // which the cast turns into 0.
  const auto expected = static_cast<uint8_t>(0x100 - (sum & 0xFF));
  if (checksum != expected) {
    return "the checksum is " + hexText(checksum, 2) + " but the record's bytes need " +
           hexText(expected, 2);
  }
  return {};
}

}  // namespace image
