// The chip names the engine knows, as a user may see and type them: listed,
// and matched in any letter case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The names as the chip table spells them (without the table's trailing blank).
std::vector<std::string> chipNames();

// The table's spelling of `name` matched without regard to letter case (a
// trailing blank is allowed); nullopt for a name the table does not hold.
std::optional<std::string> tableSpelling(const std::string& name);

}  // namespace app
