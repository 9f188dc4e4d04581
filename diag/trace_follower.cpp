/*
 * Searches backwards from the newest row while row numbers exceed the last one given, then turns
 * the rows from there on into texts, oldest first.
 */
#include "diag/trace_follower.h"

#include <cstdlib>

namespace diag {
namespace {

long long numberOf(const TraceRing& ring, int32_t row) {
  return std::atoll(ring.cellText(row, TraceColumn::Number).c_str());
}

}  // namespace

std::vector<std::string> TraceFollower::newLines(const TraceRing& ring) {
  const int32_t rows = ring.rowCount();
  int32_t first = rows;
  while (first > 0 && numberOf(ring, first - 1) > sent_) --first;
  std::vector<std::string> lines;
  for (int32_t row = first; row < rows; ++row) {
    // Both texts come from one locked read, so they belong to the same line even when writers move
    // the rows.
    const TraceRowTexts texts = ring.rowTexts(row);
    const std::string& data = texts[static_cast<std::size_t>(TraceColumn::Data)];
    const std::string& description = texts[static_cast<std::size_t>(TraceColumn::Description)];
    lines.push_back(data.empty() || description.empty() ? data + description
                                                        : data + " " + description);
    sent_ = numberOf(ring, row);
  }
  return lines;
}

}  // namespace diag
