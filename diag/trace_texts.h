// The texts the trace shows: durations in the "Delta" and "Timer" columns and
// the lines a byte dump becomes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace diag {

// "Delta": time since the previous line; empty for 0 ms or less.
std::string deltaText(int32_t milliseconds);
// "Timer": time since the trace was started or cleared; empty when negative.
std::string timerText(int32_t milliseconds);

// The two texts of one trace line.
struct LineTexts {
  std::string data;
  std::string description;
};

// One line per 16 bytes. Kinds 3 and 4 render the feature report request
// that carries the bytes; other kinds show hex bytes and their characters.
std::vector<LineTexts> dumpLines(uint8_t kind, std::span<const uint8_t> bytes);

}  // namespace diag
