/*
 * Guesses the command meant by a mistyped word and words the error message around it. The typed
 * word is lower-cased and tried as the start of exactly one known name; failing that, the name
 * with the fewest edits wins if it is close enough. The known names are compared as they are, so
 * they need to be in lower case.
 */
#include "cli/command_suggestion.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace cli {
namespace {

// Goes through unsigned char because std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Edits from one text to the other: letters added, dropped or changed, and
// two neighbours swapped (the commonest slip) counted as one.
std::size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i letters of `a` into the first j of `b`. Row and
  // column 0 stand for an empty text, hence the extra one in each size.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // For "flsah" against "flash" this holds at i = j = 4, giving d[2][2] + 1 = 1 where two
      // changed letters would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> nearestCommand(const std::string& typed,
                                          const std::vector<std::string>& known) {
  const std::string slip = lowerCase(typed);
  if (slip.empty()) return std::nullopt;
  std::vector<std::string> starting;
  for (const std::string& name : known) {
    if (name.starts_with(slip)) starting.push_back(name);
  }
  // A start shared by several names decides nothing: with "checksum" and "chips" known, "ch" goes
  // on to the distances, where "chips" is 3 edits away and too far.
  if (starting.size() == 1) return starting.front();
  std::optional<std::string> nearest;
  std::size_t best = std::numeric_limits<std::size_t>::max();
  for (const std::string& name : known) {
    const std::size_t distance = editDistance(slip, name);
    // Strictly less, so of equally near names the first in `known` is kept.
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  // Two edits of a short word make another word altogether.
  const std::size_t allowed = slip.size() <= 3 ? 1 : 2;
  // With no known names `best` is still the maximum, so the result is nullopt.
  return best <= allowed ? nearest : std::nullopt;
}

std::string unknownCommandMessage(const std::string& typed, const std::vector<std::string>& known) {
  std::string message = typed.empty() ? "no command" : "unknown command '" + typed + "'";
  if (const auto nearest = nearestCommand(typed, known))
    return message + "; did you mean '" + *nearest + "'?";
  message += "; the commands are";
  for (std::size_t i = 0; i < known.size(); ++i) message += (i == 0 ? " " : ", ") + known[i];
  return message;
}

}  // namespace cli
