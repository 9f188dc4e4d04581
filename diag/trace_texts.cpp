/*
 * Formats what the trace displays: elapsed milliseconds become short texts with a unit, and byte
 * blocks become lines with a data text and a description. The duration functions turn away values
 * they don't show, then walk a step table upwards until a limit exceeds the value; that step
 * decides the unit and the precision. The dump walks its input in steps of 16 bytes and formats a
 * line at each step.
 */
#include "diag/trace_texts.h"

#include <algorithm>
#include <limits>

#include "diag/text_format.h"

namespace diag {
namespace {

// One row of a duration table: below `limit` ms the value is shown in `unit`,
// either with one decimal or as a whole number in three places.
struct DurationStep {
  int64_t limit;
  int32_t divisor;
  bool oneDecimal;
  const char* unit;
};

// A 32-bit duration can't reach this limit, so a table ending in it has a step for any value.
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// Limits must ascend, because the first one above the value wins. 9999 ms gives "10.0sc" by
// rounding, while 59999 ms gives " 59sc" because whole numbers are divided as integers.
constexpr DurationStep kDeltaSteps[] = {
    {1000, 1, false, "ms"},      {10000, 1000, true, "sc"},      {60000, 1000, false, "sc"},
    {600000, 60000, true, "mn"}, {kNoLimit, 60000, false, "mn"},
};

// Keeps the decimal up to a full minute: 45300 ms gives "45.3sc" here, but " 45sc" from the delta
// table.
constexpr DurationStep kTimerSteps[] = {
    {1000, 1, false, "ms"},
    {60000, 1000, true, "sc"},
    {600000, 60000, true, "mn"},
    {kNoLimit, 60000, false, "mn"},
};

template <std::size_t N>
std::string durationText(int32_t milliseconds, const DurationStep (&steps)[N]) {
  for (const DurationStep& step : steps) {
    if (milliseconds >= step.limit) continue;
    if (step.oneDecimal)
      return formatText("%.1f%s", milliseconds / double(step.divisor), step.unit);
    return formatText("%3d%s", milliseconds / step.divisor, step.unit);
  }
  return {};
}

constexpr std::size_t kBytesPerLine = 16;

std::string hexText(std::span<const uint8_t> chunk) {
  std::string text;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    // A wider gap sets off groups of four bytes.
    if (i > 0) text += i % 4 == 0 ? "  " : " ";
    text += kDigits[chunk[i] >> 4];
    text += kDigits[chunk[i] & 0x0F];
  }
  return text;
}

// Bytes 0x20..0xFE stand for themselves (as Latin-1 characters, in UTF-8);
// control bytes and 0xFF show as ".".
std::string characterText(std::span<const uint8_t> chunk) {
  std::string text;
  for (const uint8_t byte : chunk) {
    if (byte < 0x20 || byte == 0xFF) {
      text += '.';
    } else if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      // Two-byte UTF-8, the top two bits in the first byte and the low six in the second: 0xE9
      // becomes 0xC3 0xA9.
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

}  // namespace

std::string deltaText(int32_t milliseconds) {
  if (milliseconds <= 0) return {};
  return durationText(milliseconds, kDeltaSteps);
}

std::string timerText(int32_t milliseconds) {
  if (milliseconds < 0) return {};
  return durationText(milliseconds, kTimerSteps);
}

std::vector<LineTexts> dumpLines(uint8_t kind, std::span<const uint8_t> bytes) {
  std::vector<LineTexts> lines;
  for (std::size_t offset = 0; offset < bytes.size(); offset += kBytesPerLine) {
    const std::span<const uint8_t> chunk =
        bytes.subspan(offset, std::min(kBytesPerLine, bytes.size() - offset));
    // An empty span never enters the loop, so there is a first byte to read.
    const unsigned reportId = bytes[0];
    const unsigned length = static_cast<unsigned>(bytes.size());
    if (kind == 3) {
      lines.push_back(
          {formatText("21 09 %02X 03  01 00 %02X 00", reportId, length), "SET FEATURE"});
    } else if (kind == 4) {
      lines.push_back(
          {formatText("A1 01 %02X 03  01 00 %02X 00", reportId, length), "GET FEATURE"});
    } else {
      lines.push_back({hexText(chunk), characterText(chunk)});
    }
  }
  return lines;
}

}  // namespace diag
