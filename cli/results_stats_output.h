// The journal's figures as text: an aligned block a person reads at the end
// of a shift, or one JSON object for scripts (keys in lower_snake_case,
// numbers as numbers, null where a figure is not available).
#pragma once

#include <string>

#include "app/journal/journal_stats.h"

namespace cli {

// What the figures cover, for the block's first lines.
struct StatsHeading {
  std::string journal;
  std::string since;    // empty: from the first run
  std::string until;    // empty: to the last
  std::string station;  // empty: every station
};

std::string statsText(const app::JournalStats& stats, const StatsHeading& heading);
std::string statsJson(const app::JournalStats& stats);

}  // namespace cli
