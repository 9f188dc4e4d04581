// A time a user types to select journal rows, taken as UTC like the
// journal's own time stamps.
#pragma once

#include <optional>
#include <string>

namespace cli {

// "2026-12-16", "2026-12-16T08:00", "2026-12-16 08:00:30" or with
// milliseconds, an optional "Z": the text that compares with the journal's
// stamps ("2026-12-16T08:00"); nullopt for anything else, or a date or time
// that does not exist.
std::optional<std::string> journalTimeText(const std::string& typed);

}  // namespace cli
