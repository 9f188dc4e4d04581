// An unknown command named back with the nearest known one, as git and
// other command-line tools do: "unknown command 'flsh'; did you mean 'flash'?".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

// The known name `typed` is closest to, when it is a slip of the keyboard
// (at most two letters added, dropped, changed or swapped, or the start of
// one name alone); nullopt when none is that close.
std::optional<std::string> nearestCommand(const std::string& typed,
                                          const std::vector<std::string>& known);

// "unknown command 'TYPED'; did you mean 'NAME'?", or with the list of
// commands when none is near ("no command" for an empty `typed`).
std::string unknownCommandMessage(const std::string& typed, const std::vector<std::string>& known);

}  // namespace cli
